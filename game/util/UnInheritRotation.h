#pragma once
// Cancels the rotation its parent has made since creation, while still moving with the parent.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace util::camera {

class UnInheritRotation : public engine::Component {
 public:
  /// Records the parent's angles (degrees, 0..360; zero for a root object).
  void Awake() override;
  /// Adds parentRotation back to its angles, then sets parentRotation to the parent's turn since creation.
  void Update() override;
  /// Takes parentRotation off its angles.
  void LateUpdate() override;
  static void Reflect(engine::TypeBuilder<UnInheritRotation>& t);

  /// The parent's turn since creation, degrees.
  engine::Vector3 parentRotation{};
  engine::Vector3 parentStartRotation{};
};

}  // namespace util::camera
