#pragma once
// Shakes and impulses that move the main camera on top of where it would be, then decay back to rest.
// Each runs on scaled or unscaled time. The offset is put on the camera after LateUpdate and the follow
// camera, and taken off again next frame unless something else has placed the camera since.
#include "engine/core/Math.h"

namespace engine {

class CameraShake {
 public:
  /// A noisy position shake: up to `amplitude` world units each way, `frequency` wiggles per second,
  /// fading linearly to nothing over `duration` seconds. Returns an id for Stop.
  /// `strengthApplied`: the amplitude already carries strength().
  static int Shake(float amplitude, float frequency, float duration, bool unscaledTime = false,
                   bool strengthApplied = false);
  /// An impulse: a kick along `velocity` (units per second) that swings back and settles within `duration`.
  /// `strengthApplied`: the velocity already carries strength() (it was scaled where it was authored).
  static int Impulse(Vector3 velocity, float duration, bool unscaledTime = false, bool strengthApplied = false);
  static void Stop(int id);

  /// The player's shake strength (clamped to 0..1): every shake and impulse started from now on is
  /// scaled by it. 0 leaves the camera still.
  static void SetStrength(float strength);
  static float strength();
  /// Off: no shake or impulse starts at all, whatever its strength (reduced motion); running ones stop.
  static void SetEnabled(bool enabled);
  static bool enabled();
  static void StopAll();
  /// Number of shakes and impulses still running.
  static int activeCount();
  /// The summed offset of everything running, this frame.
  static Vector3 currentOffset();

  /// Advances the clocks of the running effects (Stage::Animate).
  static void Advance();
  /// Puts this frame's offset on the main camera (Stage::PostLate, after the follow camera).
  static void ApplyToCamera();
};

}  // namespace engine
