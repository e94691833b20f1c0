#pragma once
// The level run's section of the state dump (`game --dump-state`), read live when the dump is written.
#include "engine/core/TypeRegistry.h"

class LevelDump {
 public:
  /// Adds the sections "level" and "music" to the application's dump. Idempotent.
  static void Install();

  /// The counts, the streak, the end flags, the pending load and which panels are shown; null
  /// without a level manager in the scene.
  static engine::Json Level();
  /// The level's music channel: its clip, whether it plays, its position (seconds) and volume; null
  /// without a level manager.
  static engine::Json Music();
};
