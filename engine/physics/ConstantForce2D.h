#pragma once
// Pushes its object's Rigidbody2D with a steady force every fixed step (loose cloth, banners).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class ConstantForce2D : public Component {
 public:
  /// Applies `force` (world) and `relativeForce` (the object's own axes) to the body on this object;
  /// nothing without one.
  void FixedUpdate() override;

  static void Reflect(TypeBuilder<ConstantForce2D>& t);

  /// Newtons, world axes.
  Vector2 force{};
  /// Newtons, along the object's own axes.
  Vector2 relativeForce{};
};

}  // namespace engine
