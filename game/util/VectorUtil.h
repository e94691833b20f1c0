#pragma once
// Vector helpers for the ground plane of a 3D view: y is the height axis, x and z span the ground.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace quorvel::scripts::util {

class VectorUtil {
 public:
  /// The vector with y set to 0.
  static engine::Vector3 ExcludeY(engine::Vector3 v);
  /// The ground-plane view (x, z).
  static engine::Vector2 GetTopViewV2(engine::Vector3 v);
  /// (cos, sin) of an angle in radians.
  static engine::Vector2 GetNormalizedVector(float radians);
  /// Sets the world position's x and z from `v`, keeping its y.
  static void AssignPositionExcludeY(engine::Transform* t, engine::Vector3 v);
  /// Per axis: a non-zero weight sets that world coordinate to v times the weight; a zero weight keeps it.
  static void AssignPosition(engine::Transform* t, engine::Vector3 v, engine::Vector3 weight);
  /// The sum divided by the count; the zero vector for an empty sequence (not a vector of NaNs).
  static engine::Vector3 Average(const std::vector<engine::Vector3>& vectors);
};

}  // namespace quorvel::scripts::util
