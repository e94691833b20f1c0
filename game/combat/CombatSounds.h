#pragma once
// The fight's effect sounds that the feedback sequences name by handle, synthesised at start-up:
// "synth:whoosh" (a dash leaving), "synth:hit" (a blade striking a body), "synth:hurt" (the swordsman
// struck), "synth:kill" (the last strike on an enemy: a cut and a low fall), "synth:gather" (a soft
// ring as the breath passes a threshold) and "synth:gather_full" (the fuller ring at a full breath).
#include <string>
#include <vector>

class CombatSounds {
 public:
  /// Renders and registers every clip; later calls do nothing. Call before scenes are loaded.
  static void Register();
  /// The handles Register makes.
  static const std::vector<std::string>& Handles();
};
