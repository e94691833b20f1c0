#pragma once
// Full-screen effects that feedback sequences start: a colour flash over the world and a lens distortion
// that bends the finished picture. Both fade by themselves, on scaled or unscaled time.
#include "engine/core/Math.h"

namespace engine {

class ScreenEffects {
 public:
  /// A flash of `color` (its alpha is the starting opacity) fading to nothing over `duration` seconds.
  static void Flash(Color color, float duration, bool unscaledTime = false);
  /// A lens distortion that swells to `intensity` (-1..1; positive bulges, negative pinches) and back
  /// over `duration` seconds.
  static void LensDistortion(float intensity, float duration, bool unscaledTime = false);
  static void StopAll();

  /// The flash colour to draw this frame (alpha 0 when none).
  static Color flashColor();
  /// The summed lens distortion this frame, clamped to -1..1.
  static float lensDistortion();

  /// Advances the effects' clocks (Stage::Animate).
  static void Advance();
};

}  // namespace engine
