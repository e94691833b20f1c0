/*
 * Turns a drag over an area into a direction vector of length at most 1 and moves a handle to
 * match. A press sets pressed_, each drag passes through Follow to update input_ and the handle,
 * and release or disabling clears both.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

RectTransform* Joystick::Area() const {
  if (background) return background.get();
  return dynamic_cast<RectTransform*>(transform());
}

void Joystick::ResetInput() {
  input_ = {};
  if (RectTransform* h = handle.get()) h->set_anchoredPosition({});
}

void Joystick::Follow(Vector2 screen) {
  RectTransform* area = Area();
  if (!area) return;
  Rect r = area->rect();
  Vector2 radius{r.width * 0.5f, r.height * 0.5f};
  // A flat area would divide by zero below; the last input stays.
  if (radius.x <= 0 || radius.y <= 0) return;
  Vector3 local = area->InverseTransformPoint(Canvas::ScreenToWorld(screen));
  Vector2 centre = r.center();
  Vector2 v{(local.x - centre.x) / radius.x, (local.y - centre.y) / radius.y};
  // The unused axis is dropped before measuring, so it counts neither towards the dead zone nor
  // the limit.
  if (axisOptions == AxisOptions::Horizontal) v.y = 0;
  if (axisOptions == AxisOptions::Vertical) v.x = 0;
  float m = v.magnitude();
  // Values past the dead zone are not rescaled: with 0.2, a pull of 0.19 gives 0 and 0.21 stays
  // 0.21.
  if (m < deadZone) v = {};
  else if (m > 1) v = v / m;
  input_ = v;
  if (RectTransform* h = handle.get()) h->set_anchoredPosition({v.x * radius.x * handleRange, v.y * radius.y * handleRange});
}

// Lets even the smallest movement count as a drag.
void Joystick::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Joystick::OnPointerDown(PointerEventData& e) {
  pressed_ = true;
  onPointerDown.Invoke();
}

void Joystick::OnDrag(PointerEventData& e) {
  Follow(e.position);
  onDrag.Invoke();
}

void Joystick::OnPointerUp(PointerEventData& e) {
  pressed_ = false;
  onPointerUp.Invoke();
  // Reset comes after the event, so its listeners can still read the last input.
  ResetInput();
}

// Clears a press cut short by disabling, without invoking onPointerUp.
void Joystick::OnDisable() {
  pressed_ = false;
  ResetInput();
}

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
  t.Field("background", &Joystick::background)
      .Field("handle", &Joystick::handle)
      .Field("handleRange", &Joystick::handleRange)
      .Field("deadZone", &Joystick::deadZone)
      .Field("axisOptions", &Joystick::axisOptions)
      .Field("onPointerDown", &Joystick::onPointerDown)
      .Field("onDrag", &Joystick::onDrag)
      .Field("onPointerUp", &Joystick::onPointerUp)
      .Method("ResetInput", &Joystick::ResetInput);
}

}  // namespace engine::ui
