#pragma once
// Full-screen effects that feedback sequences start: a colour flash over the world and a lens distortion
// that bends the finished picture. Both fade by themselves, on scaled or unscaled time.
#include "engine/core/Math.h"

namespace engine {

class ScreenEffects {
 public:
  /// A flash of `color` (its alpha is the starting opacity) fading to nothing over `duration` seconds.
  /// Never more than kMaxFlashesPerSecond start within any second of real time: one more is dropped.
  static void Flash(Color color, float duration, bool unscaledTime = false);
  /// At most this many flashes start within one second (real time), however many are asked for.
  static constexpr int kMaxFlashesPerSecond = 3;
  /// Off: no flash starts (reduced motion); shown ones end now.
  static void SetFlashesEnabled(bool enabled);
  static bool flashesEnabled();
  /// Off: no lens distortion starts (reduced motion); running ones end now.
  static void SetLensDistortionEnabled(bool enabled);
  static bool lensDistortionEnabled();
  /// A lens distortion that swells to `intensity` (-1..1; positive bulges, negative pinches) and back
  /// over `duration` seconds.
  static void LensDistortion(float intensity, float duration, bool unscaledTime = false);
  static void StopAll();

  /// Flashes showing now.
  static int flashCount();
  /// The flash colour to draw this frame (alpha 0 when none).
  static Color flashColor();
  /// The summed lens distortion this frame, clamped to -1..1.
  static float lensDistortion();

  /// Advances the effects' clocks (Stage::Animate).
  static void Advance();
};

}  // namespace engine
