#pragma once
// The scene's main camera for components that follow it or cast from it.
#include "engine/render/Camera.h"

namespace quorvel::scripts::util {

class CameraUtil {
 public:
  /// The camera of the object tagged "MainCamera", cached after the first lookup and looked up again
  /// once the cached one is destroyed (or loses the tag); null when the scene has none.
  static engine::Camera* GetMainCamera();
};

}  // namespace quorvel::scripts::util
