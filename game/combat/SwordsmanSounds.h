#pragma once
// The swordsman's own sounds, synthesised at start-up and registered as clips that scene data names by
// handle: "synth:breath_idle" (one calm breath cycle, looped while idle), "synth:breath_in" (the deep
// breath as gathering starts), "synth:breath_out" (the spent exhale after a full dash) and
// "synth:wall" (the dash striking a wall).
#include <string>
#include <vector>

class SwordsmanSounds {
 public:
  /// Renders and registers every clip; later calls do nothing. Call before scenes are loaded.
  static void Register();
  /// The handles Register makes.
  static const std::vector<std::string>& Handles();
};
