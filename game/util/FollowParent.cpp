/*
 * Measures the offset once in world space and adds it back unrotated, so a turning parent does not
 * swing the object around.
 */
#include "util/FollowParent.h"

namespace util::camera {

void FollowParent::Awake() {
  parent = transform()->parent();
  if (parent) diff = transform()->position() - parent->position();
}

void FollowParent::LateUpdate() {
  if (engine::Transform* p = parent.get()) transform()->set_position(p->position() + diff);
}

void FollowParent::Reflect(engine::TypeBuilder<FollowParent>&) {}

}  // namespace util::camera
