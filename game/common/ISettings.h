#pragma once
// The player's volume and screen-shake settings as live factors, each 0..1. Provided by the scene's
// settings manager while it lives; reached through common::Link<ISettings>. The static readers
// answer 1 for every factor when the scene has no settings.
#include "common/Link.h"

namespace common {

class ISettings {
 public:
  virtual ~ISettings() = default;

  /// Every sound.
  virtual float SoundAllFactor() const = 0;
  /// Music.
  virtual float SoundBGMFactor() const = 0;
  /// The swordsman's breathing.
  virtual float SoundBreathFactor() const = 0;
  /// Effect sounds.
  virtual float SoundVFXFactor() const = 0;
  /// Screen shake.
  virtual float SfxActionFactor() const = 0;

  /// The linked factor, or 1 without settings.
  static float SoundAll() { return Read(&ISettings::SoundAllFactor); }
  static float SoundBGM() { return Read(&ISettings::SoundBGMFactor); }
  static float SoundBreath() { return Read(&ISettings::SoundBreathFactor); }
  static float SoundVFX() { return Read(&ISettings::SoundVFXFactor); }
  static float SfxAction() { return Read(&ISettings::SfxActionFactor); }

 private:
  static float Read(float (ISettings::*factor)() const) {
    const ISettings* s = Link<ISettings>::Get();
    return s ? (s->*factor)() : 1.0f;
  }
};

}  // namespace common
