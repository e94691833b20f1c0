#pragma once
// What the event system tells a pointer handler: where the pointer is and what it pressed.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::ui {

/// The object under a pointer and where it was hit.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Vector2 screenPosition;
  bool isValid() const { return gameObject.get() != nullptr; }
};

struct PointerEventData {
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  /// -1, -2, -3 for the mouse buttons; the finger id for touches.
  int pointerId = -1;
  /// Screen pixels, y down.
  Vector2 position;
  /// Movement since the previous frame, screen pixels.
  Vector2 delta;
  /// Where the current press began.
  Vector2 pressPosition;
  /// Unscaled time of the last press.
  float clickTime = 0;
  /// 1 for a single press; presses on the same object less than 0.3 s apart count up (2, 3, ...).
  int clickCount = 0;
  InputButton button = InputButton::Left;

  /// The object the pointer is over (the topmost hit), and the chain it entered (it and its ancestors).
  Ref<GameObject> pointerEnter;
  std::vector<Ref<GameObject>> hovered;
  /// The object that took the press (its pointer-down or, failing that, click handler), while pressed.
  Ref<GameObject> pointerPress;
  /// The object hit by the press, whether or not it handles anything.
  Ref<GameObject> rawPointerPress;
  /// The object that took the previous press (for counting clicks).
  Ref<GameObject> lastPress;
  /// The object receiving drag events of this press.
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool eligibleForClick = false;
  bool dragging = false;
  /// Whether dragging waits for the pointer to move past the event system's threshold (a handler of
  /// the potential drag may turn it off to follow the pointer at once).
  bool useDragThreshold = true;

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

}  // namespace engine::ui
