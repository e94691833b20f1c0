#pragma once
// Scrolls the main camera over the ground while the pointer rests near a screen edge (a top-down view:
// the right and left edges move it along x, the top and bottom edges forward and back along z).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace util::camera {

class MoveCameraOnEdge : public engine::Component {
 public:
  /// Records the screen size and the main camera.
  void Awake() override;
  /// While the application has the focus and the pointer is not over the UI: within `boundary` pixels of
  /// the right, left, top or bottom edge the camera moves right, left, forward or back by speed times the
  /// scaled frame time (corners move it both ways).
  void Update() override;
  void OnApplicationFocus(bool focused) override { hasFocus = focused; }
  static void Reflect(engine::TypeBuilder<MoveCameraOnEdge>& t);

  /// Pixels from an edge.
  int boundary = 50;
  /// World units per second.
  float speed = 5;
  int theScreenWidth = 0;
  int theScreenHeight = 0;
  engine::Ref<engine::Camera> cam;
  bool hasFocus = true;
};

}  // namespace util::camera
