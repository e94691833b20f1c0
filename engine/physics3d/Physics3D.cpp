/*
 * Forwards ray queries and the collider count to the single PhysicsWorld3D; both Raycast forms end
 * in the same call, which resets `hit` before testing anything.
 */
#include "engine/physics3d/Physics3D.h"

#include "engine/core/GameObject.h"
#include "engine/physics3d/Collider3D.h"
#include "engine/physics3d/PhysicsWorld3D.h"

namespace engine {

// A miss leaves `hit` without a collider, so both accessors then give null.
GameObject* RaycastHit3D::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit3D::transform() const { return collider ? collider->transform() : nullptr; }

bool Physics3D::Raycast(Vector3 origin, Vector3 direction, RaycastHit3D& hit, float maxDistance, int layerMask) {
  return PhysicsWorld3D::Get().Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics3D::Raycast(const Ray3D& ray, RaycastHit3D& hit, float maxDistance, int layerMask) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

int Physics3D::colliderCount() { return PhysicsWorld3D::Get().count(); }

}  // namespace engine
