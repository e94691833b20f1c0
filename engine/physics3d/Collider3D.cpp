/*
 * Ties a collider's place in the collision world to its component callbacks, and leaves edits as
 * marks on its body for the world's next Sync.
 */
#include "engine/physics3d/Collider3D.h"

#include "engine/core/GameObject.h"
#include "engine/physics3d/PhysicsWorld3D.h"

namespace engine {

Collider3D::Collider3D() : body_(std::make_unique<Body>()) {}

// Remove returns early once inWorld is false, so running after OnDisable or OnDestroy is harmless.
Collider3D::~Collider3D() { PhysicsWorld3D::Get().Remove(this); }

void Collider3D::OnEnable() { PhysicsWorld3D::Get().Add(this); }

void Collider3D::OnDisable() { PhysicsWorld3D::Get().Remove(this); }

void Collider3D::OnDestroy() { PhysicsWorld3D::Get().Remove(this); }

void Collider3D::set_center(Vector3 c) {
  center_ = c;
  // Sync compares this with the transform's worldVersion, which a moved centre leaves unchanged.
  body_->placedVersion = 0;
}

void Collider3D::ShapeChanged() { body_->shapeDirty = true; }

void Collider3D::Reflect(TypeBuilder<Collider3D>& t) {
  t.Property("center", &Collider3D::center, &Collider3D::set_center);
}

}  // namespace engine
