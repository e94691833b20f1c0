/*
 * Plays feedback sounds at one process-wide volume, through one shared mixer group. PlaySound
 * scales the requested volume, then hands the sound to the hook if one is set, or else looks up
 * the clip and plays it at the position.
 */
#include "engine/feedback/FeedbackSoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
float g_volume = 1.0f;
AudioMixerGroup* g_group = nullptr;
FeedbackSoundManager::PlayHook& Hook() {
  static FeedbackSoundManager::PlayHook h;
  return h;
}
}  // namespace

void FeedbackSoundManager::SetVolume(float v) { g_volume = Mathf::Clamp01(v); }
float FeedbackSoundManager::volume() { return g_volume; }
void FeedbackSoundManager::SetGroup(AudioMixerGroup* group) { g_group = group; }
AudioMixerGroup* FeedbackSoundManager::group() { return g_group; }
void FeedbackSoundManager::SetPlayHook(PlayHook hook) { Hook() = std::move(hook); }

void FeedbackSoundManager::PlaySound(const std::string& clip, float vol, Vector3 position) {
  // The request is clamped before scaling, so a loud one can't outweigh the setting: 1.5 at effect
  // volume 0.5 gives 0.5, not 0.75.
  float v = Mathf::Clamp01(vol) * g_volume;
  if (Hook()) {
    Hook()(clip, v, position);
    return;
  }
  std::string error;
  AudioClipRef c = AudioClip::Get(clip, &error);
  if (!c) {
    Debug::LogWarning("feedback sound " + clip + " skipped: " + error);
    return;
  }
  AudioSource::PlayClipAtPoint(c, position, v, g_group);
}

void FeedbackSoundManager::Reflect(TypeBuilder<FeedbackSoundManager>& t) {
  t.Method("SetEffectVolume", &FeedbackSoundManager::SetEffectVolume);
}

}  // namespace engine
