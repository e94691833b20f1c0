/*
 * Awake captures a world rotation and LateUpdate writes it back each frame, undoing any turn
 * inherited from the parent. With useRotationEuler set, rotationEuler is written last and decides
 * the result.
 */
#include "util/FixedRotation.h"

#include "engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace util::camera {

void FixedRotation::Awake() {
  if (useRotationEuler) {
    const engine::Transform* parent = transform()->parent();
    const Vector3 parentAngles = parent ? parent->eulerAngles() : Vector3::zero();
    transform()->set_eulerAngles(rotationEuler - parentAngles);
  }
  // Read after the turn above, so startRotation includes it.
  startRotation = transform()->rotation();
}

void FixedRotation::LateUpdate() {
  transform()->set_rotation(startRotation);
  if (useRotationEuler) transform()->set_eulerAngles(rotationEuler);
}

void FixedRotation::Reflect(engine::TypeBuilder<FixedRotation>& t) {
  t.Field("useRotationEuler", &FixedRotation::useRotationEuler).Field("rotationEuler", &FixedRotation::rotationEuler);
}

}  // namespace util::camera
