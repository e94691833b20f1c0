/*
 * Each fixed step, looks up the body on the same object and adds the world force and the turned
 * local force as separate pushes.
 */
#include "engine/physics/ConstantForce2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void ConstantForce2D::FixedUpdate() {
  Rigidbody2D* rb = GetComponent<Rigidbody2D>();
  if (!rb) return;
  if (force.x != 0.0f || force.y != 0.0f) rb->AddForce(force);
  if (relativeForce.x != 0.0f || relativeForce.y != 0.0f) {
    // Turned anew each step, so the push follows the object as it rotates.
    const Vector3 w = transform()->TransformDirection(Vector3(relativeForce.x, relativeForce.y, 0.0f));
    rb->AddForce(Vector2(w.x, w.y));
  }
}

void ConstantForce2D::Reflect(TypeBuilder<ConstantForce2D>& t) {
  t.Field("force", &ConstantForce2D::force).Field("relativeForce", &ConstantForce2D::relativeForce);
}

}  // namespace engine
