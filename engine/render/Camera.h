#pragma once
// The orthographic camera. It looks along +z from its position (z = -10 by convention); its
// orthographic size is half the visible height in world units. Screen pixels have y down.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Camera : public Component {
 public:
  /// The camera on the object tagged "MainCamera" (cached; looked up again once that one is gone). May be null.
  static Camera* main();

  /// Screen pixel (x, y; y down) to world; z is the distance in front of the camera, so the world z is
  /// the camera's z plus `screen.z`.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// World point to screen pixels (y down); z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// Screen pixel to viewport (0..1, y up) and back.
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

  /// Size of the drawable area in pixels (the window's; at least 1 each way).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

  static void Reflect(TypeBuilder<Camera>& t);

  float orthographicSize = 5.0f;
  Color backgroundColor{0xF2 / 255.0f, 0xEB / 255.0f, 0xDD / 255.0f, 1.0f};
  /// Always true: the world is flat and seen square-on.
  bool orthographic = true;
};

}  // namespace engine
