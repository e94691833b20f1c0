#pragma once
// The start screen's section of the state dump (`game --dump-state`), read live when the dump is written.
#include "engine/core/TypeRegistry.h"

class StartDump {
 public:
  /// Adds the section "start" to the application's dump. Idempotent.
  static void Install();

  /// The coins shown, the version line, the goal counts, the challenge button, the level cards
  /// (level, scene, name, locked, cleared) and the open panel; null without a start screen.
  static engine::Json Start();
};
