#include "util/ScreenCursorToWorld.h"

#include "engine/core/Transform.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/platform/Input.h"
#include "util/CameraUtil.h"

using engine::Vector2;
using engine::Vector3;

namespace util {

void ScreenCursorToWorld::Update() {
  engine::Camera* cam = quorvel::scripts::util::CameraUtil::GetMainCamera();
  if (!cam) return;
  const Vector2 pointer = engine::Input::mousePosition();
  // The camera is orthographic: every pixel's ray runs along its forward from the point it shows.
  engine::Ray3D ray{cam->ScreenToWorldPoint({pointer.x, pointer.y, 0}), cam->transform()->forward()};
  engine::RaycastHit3D hit;
  if (!engine::Physics3D::Raycast(ray, hit, engine::Physics3D::kInfinity, 1 << kGroundLayer)) return;
  transform()->set_position(hit.point + Vector3::up() * cursorHeight);
}

void ScreenCursorToWorld::Reflect(engine::TypeBuilder<ScreenCursorToWorld>&) {}

}  // namespace util
