/*
 * Reads the pointer at most once per frame into state shared by all holders, then switches the
 * holder's direct children to match it.
 */
#include "menus/TouchOnly.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"

using engine::Input;

void TouchOnly::ReadPointer() {
  const int frame = engine::Time::frameCount;
  // TouchStick and each holder may call this in the same frame. Only the first call compares,
  // since a later one would find no movement from the position just stored.
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  const engine::Vector2 p = Input::mousePosition();
  const bool moved = (p - lastPointer_).sqrMagnitude() > 0.0f;
  // Stored before the touch return, so travel during a touch is not taken for a mouse move once
  // the finger lifts.
  lastPointer_ = p;
  if (!Input::touches().empty()) {
    touchPlay_ = true;
    return;
  }
  const bool button = Input::RawMouseButtonDown(0) || Input::RawMouseButtonDown(1) || Input::RawMouseButtonDown(2);
  if (button || moved) touchPlay_ = false;
}

void TouchOnly::Start() {
  lastPointer_ = Input::mousePosition();
  Apply();
}

void TouchOnly::Update() {
  ReadPointer();
  Apply();
}

void TouchOnly::Apply() {
  for (engine::Transform* child : transform()->children())
    if (child->gameObject()->activeSelf() != touchPlay_) child->gameObject()->SetActive(touchPlay_);
}
