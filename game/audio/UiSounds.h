#pragma once
// The menus' own sounds, synthesised at start-up: "synth:page_turn" (a sheet of rice paper turned
// over: a dry rustle and a soft flap) and "synth:ui_tap" (a light wooden tap of a brush handle on the
// table, for a button taken). Scenes list them in their audio manager.
#include <string>
#include <vector>

class UiSounds {
 public:
  /// Renders and registers every clip; later calls do nothing. Call before scenes are loaded.
  static void Register();
  /// The handles Register makes.
  static const std::vector<std::string>& Handles();
};
