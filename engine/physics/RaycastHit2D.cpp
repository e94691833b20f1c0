/*
 * Reaches the transform and body through the collider reference on each call, so both give nullptr
 * once it is empty.
 */
#include "engine/physics/RaycastHit2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Transform* RaycastHit2D::transform() const {
  Collider2D* c = collider.get();
  return c ? c->transform() : nullptr;
}

Rigidbody2D* RaycastHit2D::rigidbody() const {
  Collider2D* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace engine
