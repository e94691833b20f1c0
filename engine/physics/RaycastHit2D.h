#pragma once
// What a ray or circle cast met. Converts to false when nothing was hit.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
  /// True when the cast met a collider (and it is still alive).
  explicit operator bool() const { return collider.get() != nullptr; }
  /// The hit collider's transform, or nullptr.
  Transform* transform() const;
  /// The body the hit collider moves with, or nullptr for a static collider.
  Rigidbody2D* rigidbody() const;

  Ref<Collider2D> collider;
  Vector2 point{};     // world point where the cast touched the collider
  Vector2 normal{};    // surface normal there; opposite to the cast when it started inside
  float distance = 0;  // along the cast, world units
  float fraction = 0;  // distance / the cast's length
  Vector2 centroid{};  // where the cast's centre was at the touch (the point itself for a ray)
};

}  // namespace engine
