/*
 * Places its object at the mouse's world position on each Update, looking the main camera up again
 * while it has none.
 */
#include "combat/ScreenCursorToWorld2D.h"

#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/platform/Input.h"

using engine::Vector2;
using engine::Vector3;

void ScreenCursorToWorld2D::Start() { cam = engine::Camera::main(); }

void ScreenCursorToWorld2D::Update() {
  if (!cam) cam = engine::Camera::main();  // the scene's camera may come after the cursor
  if (!cam) throw std::runtime_error("ScreenCursorToWorld2D: 场景中没有主摄像机");
  const Vector2 screen = engine::Input::mousePosition();
  const Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  // The depth of the converted point is dropped, since the cursor has to lie in the z 0 plane.
  transform()->set_position({world.x, world.y, 0.0f});
}

void ScreenCursorToWorld2D::Reflect(engine::TypeBuilder<ScreenCursorToWorld2D>& t) {
  t.Field("cam", &ScreenCursorToWorld2D::cam);
}
