#pragma once
// Keeps a UI element over a world object's place on the screen, such as a ring around the drawn
// cursor. After the cameras have moved and shaken (Stage::PostLate, before the canvases lay out) it
// puts the element's pivot where the main camera shows `target`'s position plus `worldOffset`.
// Nothing happens without a target, a main camera or a canvas above the element.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnabledList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class FollowTransform : public Component {
 public:
  /// Moves the element over its target now.
  void Follow();

  /// Every enabled follower, in the order they were enabled (Stage::PostLate).
  static void UpdateAll();

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<FollowTransform>& t);

  // ---- designer fields ----
  Ref<Transform> target;
  /// Added to the target's world position before it is projected, world units.
  Vector3 worldOffset{};

 private:
  static EnabledList<FollowTransform>& Enabled();
};

}  // namespace engine::ui
