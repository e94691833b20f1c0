#pragma once
// Pins an object's world rotation whatever its parent does: a shadow, a label, a health bar.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace util::camera {

class FixedRotation : public engine::Component {
 public:
  /// With useRotationEuler, turns to rotationEuler minus the parent's current angles; then keeps the
  /// world rotation reached as startRotation.
  void Awake() override;
  /// After every frame's updates: back to startRotation, then, with useRotationEuler, to rotationEuler.
  void LateUpdate() override;
  static void Reflect(engine::TypeBuilder<FixedRotation>& t);

  bool useRotationEuler = true;
  /// World angles in degrees.
  engine::Vector3 rotationEuler{};
  /// World rotation captured when created.
  engine::Quaternion startRotation{};
};

}  // namespace util::camera
