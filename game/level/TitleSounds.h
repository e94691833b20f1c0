#pragma once
// The sound of a level's title card, synthesised at start-up as "synth:title_card": a brush sweeping
// across the paper as the stroke is laid, then the seal pressed down with a low bell left ringing.
// Its moments match anim/level_title_card.json (the stroke from 0.25 s, the seal at 1.75 s).
#include <string>

class TitleSounds {
 public:
  /// Renders and registers the clip; later calls do nothing. Call before scenes are loaded.
  static void Register();
  static constexpr const char* kCard = "synth:title_card";
};
