#pragma once
// The "goals" section of the state dump (`game --dump-state`): the scene's goal tracker, every
// field, and the catalogue's goals with their completed flags.
#include "engine/core/TypeRegistry.h"

class GoalDump {
 public:
  /// Adds the section "goals" to the application's dump. Idempotent.
  static void Install();
  /// {"tracker": every field of the tracker, or null without one in the scene;
  ///  "catalogue": [{index, id, completed}] of the loaded catalogue, or null when none is loaded}.
  static engine::Json Goals();
};
