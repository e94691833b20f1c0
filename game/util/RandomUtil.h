#pragma once
// Random directions, drawn from the engine's seeded generator so a replay draws the same ones.
#include "engine/core/Math.h"

namespace util {

class RandomUtil {
 public:
  /// A unit vector in the ground plane (y 0): x and z drawn from -0.5..0.5 and normalised; the zero
  /// vector when the drawn length is 0.00001 or less.
  static engine::Vector3 NormalizedOnPlane();
};

}  // namespace util
