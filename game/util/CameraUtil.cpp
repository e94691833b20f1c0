#include "util/CameraUtil.h"

namespace quorvel::scripts::util {

// The engine keeps exactly this cache (a weak handle, looked up again once it reads null).
engine::Camera* CameraUtil::GetMainCamera() { return engine::Camera::main(); }

}  // namespace quorvel::scripts::util
