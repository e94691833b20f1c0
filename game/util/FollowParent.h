#pragma once
// Moves with its parent but does not turn with it: keeps the world offset it had from the parent.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace util::camera {

class FollowParent : public engine::Component {
 public:
  /// Records the parent and the world offset from it.
  void Awake() override;
  /// After every frame's updates: at the parent's world position plus the offset (nothing once the
  /// parent is gone, or for a root object).
  void LateUpdate() override;
  static void Reflect(engine::TypeBuilder<FollowParent>& t);

  engine::Ref<engine::Transform> parent;
  engine::Vector3 diff{};
};

}  // namespace util::camera
