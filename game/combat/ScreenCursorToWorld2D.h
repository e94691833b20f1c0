#pragma once
// Keeps its object (the drawn cursor) under the pointer, in the game plane.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

class ScreenCursorToWorld2D : public engine::Component {
 public:
  void Start() override;
  /// Moves the object to the pointer's world position (z 0); throws when no camera can be found.
  void Update() override;
  static void Reflect(engine::TypeBuilder<ScreenCursorToWorld2D>& t);

  /// The main camera, found at start.
  engine::Ref<engine::Camera> cam;
};
