/*
 * Keeps the authored volumes apart from the live ones, so ReadSetting starts from the same base
 * each time and can run again without compounding.
 */
#include "settings/ResetVolume.h"

#include "common/ISettings.h"
#include "engine/audio/AudioSource.h"

using common::ISettings;

void ResetVolume::Awake() {
  if (auto* b = breathAudioSource.get()) assetsBreathVolume = b->volume();
  assetsBgmVolume.clear();
  // An empty slot still pushes 0 so that both lists keep the same indices.
  for (auto& m : bgmAudioSource) assetsBgmVolume.push_back(m ? m->volume() : 0.0f);
  if (auto* s = sfxAudioSource.get()) assetsSfxVolume = s->volume();
}

// The string must match the name registered in Reflect.
void ResetVolume::Start() { Invoke("ReadSetting", kDelaySeconds); }

void ResetVolume::ReadSetting() {
  const float all = ISettings::SoundAll();
  // An authored 0.8 with master 0.5 and channel 0.5 plays at 0.2.
  if (auto* b = breathAudioSource.get()) b->set_volume(assetsBreathVolume * all * ISettings::SoundBreath());
  // Both sizes bound the loop, as the source list is public and may outgrow the captured one.
  for (size_t i = 0; i < bgmAudioSource.size() && i < assetsBgmVolume.size(); ++i)
    if (auto* m = bgmAudioSource[i].get()) m->set_volume(assetsBgmVolume[i] * all * ISettings::SoundBGM());
  if (auto* s = sfxAudioSource.get()) s->set_volume(assetsSfxVolume * all * ISettings::SoundVFX());
}

void ResetVolume::Reflect(engine::TypeBuilder<ResetVolume>& t) {
  t.Field("bgmAudioSource", &ResetVolume::bgmAudioSource)
      .Field("breathAudioSource", &ResetVolume::breathAudioSource)
      .Field("sfxAudioSource", &ResetVolume::sfxAudioSource)
      .Field("assetsBreathVolume", &ResetVolume::assetsBreathVolume)
      .Field("assetsBgmVolume", &ResetVolume::assetsBgmVolume)
      .Field("assetsSfxVolume", &ResetVolume::assetsSfxVolume)
      .Method("ReadSetting", &ResetVolume::ReadSetting);
}
