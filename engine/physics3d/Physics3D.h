#pragma once
// Ray queries against the 3D collision world (Bullet's collision world behind the module's wall).
#include <limits>

#include "engine/core/Math.h"
#include "engine/physics3d/RaycastHit3D.h"

namespace engine {

struct Ray3D {
  Vector3 origin{};
  /// Need not be unit length; a zero direction hits nothing.
  Vector3 direction{0, 0, 1};
};

class Physics3D {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kAllLayers = -1;

  /// The closest collider within `maxDistance` world units along the ray whose object's layer is in
  /// `layerMask` (bit n for layer n); false when none. `maxDistance` may be kInfinity. Colliders that
  /// the ray starts inside are not hit.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit3D& hit, float maxDistance = kInfinity,
                      int layerMask = kAllLayers);
  static bool Raycast(const Ray3D& ray, RaycastHit3D& hit, float maxDistance = kInfinity, int layerMask = kAllLayers);

  /// Colliders currently in the world.
  static int colliderCount();
};

}  // namespace engine
