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
  static int Shake(float amplitude, float frequency, float duration, bool unscaledTime = false);
  /// An impulse: a kick along `velocity` (units per second) that swings back and settles within `duration`.
  static int Impulse(Vector3 velocity, float duration, bool unscaledTime = false);
  static void Stop(int id);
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
