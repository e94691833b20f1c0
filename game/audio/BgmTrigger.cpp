/*
 * Hands the level's music over to a zone's clip when the player enters. The old piece is first
 * copied to a temporary voice, with its position, pitch and volume, and then the level manager
 * puts the new clip on the channel. Without a LevelManager the zone logs an error and stays in
 * place, so a later entry tries again.
 */
#include "audio/BgmTrigger.h"

#include "common/ISettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "level/LevelManager.h"

using common::ISettings;
using engine::AudioSource;
using engine::GameObject;
using engine::Ref;

AudioSource* BgmTrigger::FadeOutTail(AudioSource* music, float seconds) {
  if (!music || !music->isPlaying() || !music->clip()) return nullptr;
  GameObject* voice = GameObject::Create(kTailName, music->transform());
  auto* tail = voice->AddComponent<AudioSource>();
  tail->playOnAwake = false;
  tail->set_clip(music->clip());
  tail->loop = music->loop;
  tail->set_pitch(music->pitch());
  tail->spatialBlend = music->spatialBlend;
  tail->outputAudioMixerGroup = music->outputAudioMixerGroup;
  tail->set_volume(music->volume());
  tail->Play();
  tail->set_time(music->time());
  // The handle guards against a voice that is already destroyed, for instance together with its
  // parent.
  engine::DOFade(tail, 0.0f, seconds)->OnComplete([keep = Ref<GameObject>(voice)] {
    if (keep) engine::Destroy(keep.get());
  });
  return tail;
}

void BgmTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->CompareTag("Player")) return;
  LevelManager* level = LevelManager::Instance();
  if (!level) {
    engine::Debug::LogError("BgmTrigger: 场景中没有 LevelManager，音乐未切换");
    return;
  }
  AudioSource* music = level->audioSourceBGM.get();
  // This must come before PlayAudio, which changes the channel it copies from. With audioFadeTime
  // at 2, the tail lasts 1 second.
  FadeOutTail(music, level->audioFadeTime * 0.5f);
  level->PlayAudio(music, clip, ISettings::SoundAll() * 0.2f * ISettings::SoundBGM(), isLoop);
  engine::Destroy(gameObject());
}

void BgmTrigger::Reflect(engine::TypeBuilder<BgmTrigger>& t) {
  t.Field("clip", &BgmTrigger::clip).Field("isLoop", &BgmTrigger::isLoop);
}
