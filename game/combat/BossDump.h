#pragma once
// The boss's section of the state dump (`game --dump-state`): its health, the attack it chose last,
// its guard and its dash engine, read live when the dump is written.
#include "engine/core/TypeRegistry.h"

class BossDump {
 public:
  /// Adds the section "boss" to the application's dump. Idempotent.
  static void Install();
  /// The scene's first boss: health, attack chosen, guard timer and dash state; null without one.
  static engine::Json Boss();
};
