/*
 * Passes settings between three places: the saved record in SaveLoadManager::currentData, the live
 * fields here, and the engine's shared switches. The Read methods copy the record into the fields,
 * the Set methods write the record, and Apply pushes the fields to the engine. The volume and
 * shake setters store fields that were changed beforehand and leave applying to the caller, while
 * the assist setters do field, record, save and Apply in one call. The static applied_ remembers
 * which manager the switches belong to, which matters when one is destroyed.
 */
#include "settings/SettingManager.h"

#include "common/TimeManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/feedback/HitStopFeedback.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ScreenEffects.h"
#include "engine/render/Volume.h"
#include "engine/tween/TweenManager.h"
#include "level/LevelManager.h"
#include "save/SaveLoadManager.h"

using engine::AudioMixer;

namespace {

// The engine's shared switches as they are with no settings at all.
void RestoreEngineDefaults() {
  // These are engine-wide and outlive the manager, so without this a scene that has none would
  // keep the last volumes, reduced motion and pace.
  AudioMixer::SetGroupVolume(SettingManager::kMasterGroup, 1.0f);
  AudioMixer::SetGroupVolume(SettingManager::kMusicGroup, 1.0f);
  AudioMixer::SetGroupVolume(SettingManager::kBreathGroup, 1.0f);
  AudioMixer::SetGroupVolume(SettingManager::kEffectsGroup, 1.0f);
  engine::FeedbackSoundManager::SetGroup(nullptr);
  engine::CameraShake::SetStrength(1.0f);
  engine::CameraShake::SetEnabled(true);
  engine::HitStopFeedback::SetEnabled(true);
  engine::ScreenEffects::SetFlashesEnabled(true);
  engine::ScreenEffects::SetLensDistortionEnabled(true);
  engine::Volume::SetVignetteEnabled(true);
  engine::Time::gameSpeed = 1.0f;
}

}  // namespace

void SettingManager::Awake() {
  Singleton::Awake();
  // The links are registered before Start reads the record, so a query in between gets the field
  // defaults, such as a shake strength of 0.5.
  common::Link<common::ISettings>::Register(this, this);
  common::Link<common::IAssists>::Register(this, this);
}

void SettingManager::Start() { ReadAll(); }

void SettingManager::OnDestroy() {
  common::Link<common::ISettings>::Unregister(this);
  common::Link<common::IAssists>::Unregister(this);
  // If another manager has run Apply since, applied_ points to it and its values must stay;
  // resetting here would wipe them.
  if (applied_ == this) {
    RestoreEngineDefaults();
    applied_ = nullptr;
  }
}

void SettingManager::ReadSoundVolume() {
  const PlayerData& d = SaveLoadManager::currentData;
  soundAllFactor = d.settingSoundVolumeAll;
  soundBGMFactor = d.settingSoundVolumeBGM;
  soundBreathFactor = d.settingSoundVolumeBreath;
  soundVFXFactor = d.settingSoundVolumeVFX;
}

void SettingManager::ReadSfxAction() { sfxActionFactor = SaveLoadManager::currentData.SettingSfxAction; }

void SettingManager::ReadAssists() {
  const PlayerData& d = SaveLoadManager::currentData;
  assistHoldFreeAim = d.assistHoldFreeAim;
  // Clamped on the way in so that an out-of-range stored pace does not reach the engine; the
  // record is left as it is.
  assistGameSpeed = PlayerData::ClampGameSpeed(d.assistGameSpeed);
  assistReduceMotion = d.assistReduceMotion;
  // The settings screen finds the chosen label by exact comparison, so this must be one of the
  // offered sizes.
  assistTextScale = PlayerData::NearestTextScale(d.assistTextScale);
  assistThreatShapes = d.assistThreatShapes;
}

void SettingManager::ReadAll() {
  ReadSoundVolume();
  ReadSfxAction();
  ReadAssists();
  // Apply comes last because it pushes all the fields at once.
  Apply();
}

void SettingManager::SaveRecord() {
  // Without a SaveLoadManager the change stays in the in-memory record and only an error is
  // logged.
  if (SaveLoadManager* s = SaveLoadManager::Instance()) s->Save();
  else engine::Debug::LogError("场景中没有 SaveLoadManager：设置未保存");
}

void SettingManager::SetSoundVolume(bool isSaveSingle) {
  PlayerData& d = SaveLoadManager::currentData;
  d.settingSoundVolumeAll = soundAllFactor;
  d.settingSoundVolumeBGM = soundBGMFactor;
  d.settingSoundVolumeBreath = soundBreathFactor;
  d.settingSoundVolumeVFX = soundVFXFactor;
  if (isSaveSingle) SaveRecord();
}

void SettingManager::SetSfxAction(bool isSaveSingle) {
  SaveLoadManager::currentData.SettingSfxAction = sfxActionFactor;
  if (isSaveSingle) SaveRecord();
}

// Both parts go into the record first, so that one save covers them.
void SettingManager::SetAll() {
  SetSoundVolume(false);
  SetSfxAction(false);
  SaveRecord();
}

void SettingManager::TempBreathFactorSetting() {
  soundBreathFactor = 0.5f;
  // Stores all four live volumes, not just breathing.
  SetSoundVolume(true);
  Apply();
}

void SettingManager::SetHoldFreeAim(bool on) {
  assistHoldFreeAim = on;
  // Volume changes still waiting for the save button stay out of this save, since they are only in
  // the fields.
  SaveLoadManager::currentData.assistHoldFreeAim = on;
  SaveRecord();
  Apply();
}

void SettingManager::SetGameSpeed(float speed) {
  // A request of 1.2 is kept as 1, and field and record both get the clamped value.
  assistGameSpeed = PlayerData::ClampGameSpeed(speed);
  SaveLoadManager::currentData.assistGameSpeed = assistGameSpeed;
  SaveRecord();
  Apply();
}

void SettingManager::SetReduceMotion(bool on) {
  assistReduceMotion = on;
  SaveLoadManager::currentData.assistReduceMotion = on;
  SaveRecord();
  Apply();
}

void SettingManager::SetTextScale(float scale) {
  // With sizes 1, 1.25 and 1.5, a request of 1.3 becomes 1.25.
  assistTextScale = PlayerData::NearestTextScale(scale);
  SaveLoadManager::currentData.assistTextScale = assistTextScale;
  SaveRecord();
  Apply();
}

void SettingManager::SetThreatShapes(bool on) {
  assistThreatShapes = on;
  SaveLoadManager::currentData.assistThreatShapes = on;
  SaveRecord();
  Apply();
}

// Sets absolute values rather than scaling the current ones, so repeated calls give the same
// result.
void SettingManager::Apply() {
  applied_ = this;
  AudioMixer::SetGroupVolume(kMasterGroup, soundAllFactor);
  AudioMixer::SetGroupVolume(kMusicGroup, soundBGMFactor);
  AudioMixer::SetGroupVolume(kBreathGroup, soundBreathFactor);
  AudioMixer::SetGroupVolume(kEffectsGroup, soundVFXFactor);
  // The feedback sounds carry the effects volume themselves; through Master they follow the master too.
  engine::FeedbackSoundManager::SetVolume(soundVFXFactor);
  engine::FeedbackSoundManager::SetGroup(AudioMixer::Master());

  const bool motion = !assistReduceMotion;
  // Strength and switch are separate: reduced motion turns shakes off while the chosen strength
  // stays set.
  engine::CameraShake::SetStrength(sfxActionFactor);
  engine::CameraShake::SetEnabled(motion);
  engine::HitStopFeedback::SetEnabled(motion);
  engine::ScreenEffects::SetFlashesEnabled(motion);
  engine::ScreenEffects::SetLensDistortionEnabled(motion);
  engine::Volume::SetVignetteEnabled(motion);

  // The pace is the game's, not the menus': only a level (its clocks) plays slower.
  engine::Time::gameSpeed = TimeManager::Instance() ? assistGameSpeed : 1.0f;
}

void SettingManager::ApplyLevelMusic() {
  LevelManager* level = LevelManager::Instance();
  if (!level) return;
  engine::AudioSource* music = level->audioSourceBGM.get();
  if (!music || !music->isPlaying()) return;
  engine::TweenManager::Kill(music);  // a fade in still running would carry on to the old volume
  // The source's own volume carries master and channel: 0.8 × 0.5 × 0.6 gives 0.24.
  music->set_volume(soundAllFactor * 0.5f * soundBGMFactor);
}

void SettingManager::Reflect(engine::TypeBuilder<SettingManager>& t) {
  using S = SettingManager;
  t.Field("soundAllFactor", &S::soundAllFactor)
      .Field("soundBGMFactor", &S::soundBGMFactor)
      .Field("soundBreathFactor", &S::soundBreathFactor)
      .Field("soundVFXFactor", &S::soundVFXFactor)
      .Field("sfxActionFactor", &S::sfxActionFactor)
      .Field("assistHoldFreeAim", &S::assistHoldFreeAim)
      .Field("assistGameSpeed", &S::assistGameSpeed)
      .Field("assistReduceMotion", &S::assistReduceMotion)
      .Field("assistTextScale", &S::assistTextScale)
      .Field("assistThreatShapes", &S::assistThreatShapes)
      .Method("ReadSoundVolume", &S::ReadSoundVolume)
      .Method("ReadSfxAction", &S::ReadSfxAction)
      .Method("ReadAll", &S::ReadAll)
      .Method("SetAll", &S::SetAll)
      .Method("TempBreathFactorSetting", &S::TempBreathFactorSetting)
      .Method("Apply", &S::Apply)
      .Method("ApplyLevelMusic", &S::ApplyLevelMusic)
      .Method("SetSoundVolume", &S::SetSoundVolume)
      .Method("SetSfxAction", &S::SetSfxAction)
      .Method("SetHoldFreeAim", &S::SetHoldFreeAim)
      .Method("SetGameSpeed", &S::SetGameSpeed)
      .Method("SetReduceMotion", &S::SetReduceMotion)
      .Method("SetTextScale", &S::SetTextScale)
      .Method("SetThreatShapes", &S::SetThreatShapes);
}
