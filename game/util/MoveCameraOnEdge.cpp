/*
 * Compares the pointer with the screen edges each frame and shifts the camera along the world
 * axes, whichever way it faces. Awake must have found a camera, or Update does nothing.
 */
#include "util/MoveCameraOnEdge.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/EventSystem.h"
#include "util/CameraUtil.h"

using engine::Vector2;
using engine::Vector3;

namespace util::camera {

void MoveCameraOnEdge::Awake() {
  // Read once: the right and bottom edges are measured from these stored sizes.
  theScreenWidth = engine::Window::width();
  theScreenHeight = engine::Window::height();
  cam = quorvel::scripts::util::CameraUtil::GetMainCamera();
}

void MoveCameraOnEdge::Update() {
  if (!hasFocus || !cam) return;
  if (engine::ui::EventSystem::IsPointerOverGameObject()) return;
  const Vector2 p = engine::Input::mousePosition();
  const float step = speed * engine::Time::deltaTime;
  Vector3 move{};
  // With a width of 1920 and a boundary of 50, x above 1870 moves right and x below 50 moves left.
  // Where the two bands overlap on a narrow screen, the steps cancel.
  if (p.x > static_cast<float>(theScreenWidth - boundary)) move.x += step;
  if (p.x < static_cast<float>(boundary)) move.x -= step;
  // Screen pixels count y downwards: the top edge is small y.
  if (p.y < static_cast<float>(boundary)) move.z += step;
  if (p.y > static_cast<float>(theScreenHeight - boundary)) move.z -= step;
  if (move != Vector3::zero()) cam->transform()->set_position(cam->transform()->position() + move);
}

void MoveCameraOnEdge::Reflect(engine::TypeBuilder<MoveCameraOnEdge>& t) {
  t.Field("boundary", &MoveCameraOnEdge::boundary)
      .Field("speed", &MoveCameraOnEdge::speed)
      .Field("cam", &MoveCameraOnEdge::cam);
}

}  // namespace util::camera
