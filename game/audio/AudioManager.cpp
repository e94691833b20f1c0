/*
 * Builds one audio source per listed sound on the first frame, keeps them in a dictionary by clip
 * name, and serves requests to play, stop, fade and re-level them. Requests for a single sound go
 * through Lookup, which warns and gives null for an unknown name, and from there to Find, which
 * searches the current `instance` rather than the object that was called. A request made before
 * Start has run finds nothing, since the dictionary is filled there.
 */
#include "audio/AudioManager.h"

#include <stdexcept>

#include "engine/async/Async.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using engine::AudioSource;
using engine::Debug;
using engine::GameObject;
using engine::Ref;

void AudioManager::Awake() { instance = this; }

void AudioManager::Start() { InitAudioSource(); }

void AudioManager::OnDestroy() {
  // A newer manager may have taken over `instance` already; clearing it without this test would
  // cut that one off.
  if (instance.get() == this) instance = nullptr;
}

void AudioManager::InitAudioSource() {
  for (const AudioData& entry : sounds) {
    if (!entry.clip) {
      Debug::LogWarning("AudioManager: 一条音频没有设置 clip，已跳过");
      continue;
    }
    const std::string& name = entry.clip->name();
    GameObject* child = GameObject::Create(name, transform());
    auto* source = child->AddComponent<AudioSource>();
    source->set_clip(entry.clip);
    source->playOnAwake = entry.playOnAwake;
    source->loop = entry.loop;
    source->set_volume(entry.volume);
    source->outputAudioMixerGroup = entry.outputGroup;
    if (entry.is3D) {
      source->spatialBlend = 1.0f;
      source->maxDistance = entry._maxDistance;
      source->minDistance = entry._minDistance;
    }
    if (entry.playOnAwake) source->Play();
    // A second clip of the same name is a data fault: the registration ends here, as a dictionary
    // refusing a duplicate key would end it; what was registered before stays.
    if (audioDic.count(name)) throw std::invalid_argument("AudioManager: 音频名重复 \"" + name + "\"");
    // Filling both containers together keeps `order_` in step with the dictionary's keys.
    audioDic.emplace(name, Ref<AudioSource>(source));
    order_.push_back(name);
  }
}

AudioSource* AudioManager::Find(const std::string& name) const {
  // With no current manager the search falls back to this object's own dictionary.
  const AudioManager* m = instance ? instance.get() : this;
  auto it = m->audioDic.find(name);
  return it == m->audioDic.end() ? nullptr : it->second.get();
}

std::vector<std::string> AudioManager::Names() const { return order_; }

AudioSource* AudioManager::Lookup(const std::string& name) const {
  AudioSource* s = Find(name);
  if (!s) Debug::LogWarning("名为" + name + "音频不存在");
  return s;
}

void AudioManager::PlayAudio(const std::string& name, bool isWait) {
  if (name.empty()) return;
  AudioSource* s = Lookup(name);
  if (!s) return;
  if (isWait && s->isPlaying()) return;
  s->Play();
}

void AudioManager::PlayAudio(const std::string& name, float volume) {
  if (name.empty()) return;
  AudioSource* s = Lookup(name);
  if (!s) return;
  if (!s->isPlaying()) s->Play();
  s->set_volume(volume);
}

void AudioManager::PlayAudioAtPoint(const std::string& name, engine::Vector3 PointPosition, float volumeFactor) {
  if (name.empty()) return;
  AudioSource* s = Lookup(name);
  if (!s) return;
  AudioSource::PlayClipAtPoint(s->clip(), PointPosition, s->volume() * volumeFactor, s->outputAudioMixerGroup);
}

void AudioManager::StopAudio(const std::string& name, bool isFade) {
  AudioSource* s = Lookup(name);
  if (!s) return;
  if (!isFade) {
    s->Stop();
    return;
  }
  // The present volume is handed over as the one to restore, so a sound at 0.5 fades to about 0.02
  // and is then set back to 0.5.
  FadeOutAudio(Ref<AudioSource>(s), s->volume());
}

engine::Task AudioManager::FadeOutAudio(Ref<AudioSource> audio, float StartVolume) {
  co_await engine::BindTo(audio.get());
  while (audio) {
    // From 0.5 this takes about 48 steps, roughly half a second. `audio` is tested again after
    // each wait, because the source can be destroyed in between.
    if (audio->volume() > 0.02f) {
      audio->set_volume(audio->volume() - 0.01f);
      co_await engine::DelaySeconds(0.01f);
      continue;
    }
    audio->Stop();
    audio->set_volume(StartVolume);
    co_return;
  }
}

void AudioManager::SetAudioVolume(const std::string& name, float volume) {
  if (AudioSource* s = Lookup(name)) s->set_volume(volume);
}

void AudioManager::SetGroupAudioVolume(const std::string& groupName, float volume) {
  const AudioManager* m = instance ? instance.get() : this;
  for (const auto& [name, source] : m->audioDic) {
    // A source may have been destroyed since it was registered; its handle is then empty and is
    // passed over.
    if (!source || !source->outputAudioMixerGroup) continue;
    if (source->outputAudioMixerGroup->name() == groupName) source->set_volume(volume);
  }
}

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& t) {
  t.Field("mixer", &AudioManager::mixer)
      .Field("sounds", &AudioManager::sounds)
      .Method("InitAudioSource", &AudioManager::InitAudioSource);
}
