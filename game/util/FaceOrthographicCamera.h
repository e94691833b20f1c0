#pragma once
// Keeps a flat picture square to the main camera by copying the camera's world rotation.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace util {

class FaceOrthographicCamera : public engine::Component {
 public:
  void Awake() override;
  /// After every frame's updates: the camera's world rotation; without a camera it looks one up and
  /// skips the frame.
  void LateUpdate() override;
  static void Reflect(engine::TypeBuilder<FaceOrthographicCamera>& t);

  engine::Ref<engine::Camera> camera;
};

}  // namespace util
