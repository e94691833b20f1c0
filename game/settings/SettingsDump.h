#pragma once
// The settings' section of the state dump (`game --dump-state`), read live when the dump is written.
#include "engine/core/TypeRegistry.h"

class SettingsDump {
 public:
  /// Adds the section "settings" to the application's dump. Idempotent.
  static void Install();

  /// The live factors and assists (null without a settings manager), what the engine carries of them
  /// (mixer groups, effect volume, shake strength, the reduced-motion switches, the pace), and every
  /// audio source of the scene with its volume, group and whether it plays.
  static engine::Json Settings();
};
