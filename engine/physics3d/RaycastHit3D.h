#pragma once
// What a 3D ray query hit.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider3D;
class GameObject;
class Transform;

struct RaycastHit3D {
  /// World point where the ray meets the shape.
  Vector3 point{};
  /// Unit surface normal there, facing the ray's origin.
  Vector3 normal{};
  /// World units from the ray's origin to `point`.
  float distance = 0;
  Ref<Collider3D> collider;

  /// The hit collider's object and transform (null once it is destroyed).
  GameObject* gameObject() const;
  Transform* transform() const;
};

}  // namespace engine
