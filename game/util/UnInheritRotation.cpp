/*
 * Offsets an object's Euler angles by its parent's turn, through a paired Update and LateUpdate.
 */
#include "util/UnInheritRotation.h"

#include "engine/core/Transform.h"

using engine::Vector3;

namespace util::camera {

namespace {
Vector3 ParentAngles(const engine::Transform* t) { return t->parent() ? t->parent()->eulerAngles() : Vector3::zero(); }
}  // namespace

void UnInheritRotation::Awake() { parentStartRotation = ParentAngles(transform()); }

void UnInheritRotation::Update() {
  // Uses the old parentRotation, the amount the last LateUpdate took off. Measuring the new turn
  // first would add back a different amount whenever the parent moved.
  transform()->set_eulerAngles(transform()->eulerAngles() + parentRotation);
  parentRotation = ParentAngles(transform()) - parentStartRotation;
}

void UnInheritRotation::LateUpdate() { transform()->set_eulerAngles(transform()->eulerAngles() - parentRotation); }

void UnInheritRotation::Reflect(engine::TypeBuilder<UnInheritRotation>& t) {
  t.Field("parentRotation", &UnInheritRotation::parentRotation);
}

}  // namespace util::camera
