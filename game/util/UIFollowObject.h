#pragma once
// Keeps a UI element over a world object: a name tag, a marker, a hint above a prop.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace util {

class UIFollowObject : public engine::Component {
 public:
  /// Takes the main camera and its own UI rectangle.
  void Awake() override;
  /// Puts the rectangle at the followed object's screen position plus `offset` (depth 0); without a
  /// camera it logs the warning "no camera" and does nothing.
  void Update() override;
  static void Reflect(engine::TypeBuilder<UIFollowObject>& t);

  /// Screen pixels, x right and y up.
  engine::Vector2 offset{};
  engine::Ref<engine::Transform> objTransform;
  engine::Ref<engine::ui::RectTransform> rectTransform;
  engine::Ref<engine::Camera> camera;
};

}  // namespace util
