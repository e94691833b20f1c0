#pragma once
// The player's settings, live: four volumes (master, music, breathing, effects), the screen-shake
// strength and the assists (hold-free aiming, game speed, reduced motion, text size, threat shapes).
// On its first frame it reads them from the saved record (the record is loaded before: see
// kExecutionOrder) and puts them to work:
//   - the mixer groups "Master" (master volume), "BGM" (music), "Breath" (breathing) and "VFX" (effects),
//     each under Master, so a source routed to one of them is heard at its own volume × its channel ×
//     the master volume. Sources whose players take the factors into their own volume (the level's music
//     and breathing, the swordsman's breath and wall hits) play without a group, so nothing counts twice;
//   - the feedback player's effect volume (effects) and its sounds, which sound through "Master";
//   - every camera shake and impulse (the shake strength; none at all under reduced motion);
//   - under reduced motion: no hit stop, flash, lens distortion or vignette;
//   - in a level (a scene with a TimeManager) the game speed as the engine's pace under its time scale.
// Volume and shake changes are live at once and reach the record through SetSoundVolume, SetSfxAction
// and SetAll; an assist changed through its setter is stored and saved at once.
//
// It provides common::ISettings and common::IAssists while it lives.
#include <memory>

#include "common/IAssists.h"
#include "common/ISettings.h"
#include "common/Singleton.h"

class SettingManager : public common::Singleton<SettingManager>, public common::ISettings, public common::IAssists {
 public:
  /// The four volume factors = the record's stored volumes.
  void ReadSoundVolume();
  /// `sfxActionFactor` = the record's stored shake strength.
  void ReadSfxAction();
  /// ReadSoundVolume and ReadSfxAction, then the assists; applies them all.
  void ReadAll();
  /// The record's stored volumes = the four factors; saved when `isSaveSingle`.
  void SetSoundVolume(bool isSaveSingle);
  /// The record's stored shake strength = `sfxActionFactor`; saved when `isSaveSingle`.
  void SetSfxAction(bool isSaveSingle);
  /// SetSoundVolume(false), SetSfxAction(false), then one save.
  void SetAll();
  /// The breathing volume back to a half, stored and saved.
  void TempBreathFactorSetting();

  /// The assists as the record holds them (each brought into its range).
  void ReadAssists();
  /// Each assist setter stores the value in the record, saves it and applies it at once.
  void SetHoldFreeAim(bool on);
  /// Clamped to PlayerData::kGameSpeedMin..1.
  void SetGameSpeed(float speed);
  void SetReduceMotion(bool on);
  /// The offered text size nearest to `scale`.
  void SetTextScale(float scale);
  void SetThreatShapes(bool on);

  /// Puts the live factors and assists to work (see the header comment). Call after changing a field.
  void Apply();
  /// Re-levels the level's music, if it is playing, to the factors now (its level-start loudness), so a
  /// change made in the pause panel's settings is heard at once.
  void ApplyLevelMusic();

  // ---- common::ISettings ----
  float SoundAllFactor() const override { return soundAllFactor; }
  float SoundBGMFactor() const override { return soundBGMFactor; }
  float SoundBreathFactor() const override { return soundBreathFactor; }
  float SoundVFXFactor() const override { return soundVFXFactor; }
  float SfxActionFactor() const override { return sfxActionFactor; }
  // ---- common::IAssists ----
  bool HoldFreeAim() const override { return assistHoldFreeAim; }
  float GameSpeed() const override { return assistGameSpeed; }
  bool ReduceMotion() const override { return assistReduceMotion; }
  float TextScale() const override { return assistTextScale; }
  bool ThreatShapes() const override { return assistThreatShapes; }

  /// Provides the links.
  void Awake() override;
  /// Reads and applies the record's settings.
  void Start() override;
  /// Drops the links; the engine's shared switches go back to their defaults (full pace, shakes,
  /// flashes and vignette on, groups at full volume) unless another manager has taken over.
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<SettingManager>& t);
  /// After the record is loaded (SaveLoadManager is -900), before the level run and the start screen
  /// read the factors (-800, -700).
  static constexpr int kExecutionOrder = -850;

  /// The mixer groups the volumes are put on.
  static constexpr const char* kMasterGroup = "Master";
  static constexpr const char* kMusicGroup = "BGM";
  static constexpr const char* kBreathGroup = "Breath";
  static constexpr const char* kEffectsGroup = "VFX";

  // ---- fields, in declaration order; the defaults last until the first frame ----
  float soundAllFactor = 1.0f;
  float soundBGMFactor = 1.0f;
  float soundBreathFactor = 1.0f;
  float soundVFXFactor = 1.0f;
  float sfxActionFactor = 0.5f;
  bool assistHoldFreeAim = false;
  float assistGameSpeed = 1.0f;
  bool assistReduceMotion = false;
  float assistTextScale = 1.0f;
  bool assistThreatShapes = true;

 private:
  void SaveRecord();
  /// The manager whose settings the engine's shared switches carry now.
  static inline SettingManager* applied_ = nullptr;
};
