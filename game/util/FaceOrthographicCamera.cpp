/*
 * Copies the camera's rotation in LateUpdate, so a turn the camera made in this frame's Update is
 * already included.
 */
#include "util/FaceOrthographicCamera.h"

#include "engine/core/Transform.h"
#include "util/CameraUtil.h"

using quorvel::scripts::util::CameraUtil;

namespace util {

void FaceOrthographicCamera::Awake() { camera = CameraUtil::GetMainCamera(); }

void FaceOrthographicCamera::LateUpdate() {
  if (!camera) {
    camera = CameraUtil::GetMainCamera();
    // A camera found here is first used on the next frame.
    return;
  }
  transform()->set_rotation(camera->transform()->rotation());
}

void FaceOrthographicCamera::Reflect(engine::TypeBuilder<FaceOrthographicCamera>& t) {
  t.Field("camera", &FaceOrthographicCamera::camera);
}

}  // namespace util
