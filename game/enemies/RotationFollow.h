#pragma once
// Keeps its object upright in the world whatever its parent does (labels, shadows on turning bodies).
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class RotationFollow : public engine::Component {
 public:
  /// World Euler angles back to (0, 0, 0) when they are not.
  void Update() override;

  static void Reflect(engine::TypeBuilder<RotationFollow>&) {}
};
