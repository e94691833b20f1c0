#pragma once
// Turns the pointer (mouse buttons and touches, from engine::Input) into UI events, once a frame in the
// UI's event step, which runs before any component's Update:
//  - enter and exit as the topmost element under the pointer changes (sent to it and its ancestors);
//  - down on press, up on release (to the object that took the press), click when a press ends on the
//    object it began on, with a click count: a press within 0.3 s of the previous one on the same
//    object counts 2, the next 3, and so on (unscaled time, so a paused game still counts; taps by
//    successive fingers count together, so a double tap works on a touch screen);
//  - a touch enters its element when it lands and exits when it lifts (a touch has no hover);
//  - begin drag once the pointer moves `pixelDragThreshold` pixels from where it was pressed, then drag
//    on every move, end drag on release. A drag that another object takes (a scroll view under a
//    button) ends the press on the button without a click.
// A press that lands on a UI element (any graphic the pointer can hit) is taken from the game: the
// gameplay reads of Input do not see it, from its down to its up.
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class EventSystem {
 public:
  /// The one event system.
  static EventSystem& current();

  /// Whether any pointer (the mouse, or a finger) is over a UI element the pointer can hit.
  static bool IsPointerOverGameObject();
  /// The same for one pointer: -1 the mouse, or a finger id.
  static bool IsPointerOverGameObject(int pointerId);
  /// Every element the pointer can hit at a screen point (pixels, y down), topmost first.
  static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
  /// The topmost element at a screen point, or null.
  static GameObject* RaycastTop(Vector2 screenPoint);

  /// Processes this frame's pointer input (the UI's event step calls it).
  void Process();
  /// Forgets every pointer (pressed, hovered) without sending events.
  void Reset();
  /// The state of a pointer (-1, -2, -3 the mouse buttons; finger ids), or null when it is not known.
  const PointerEventData* GetPointerData(int pointerId) const;

  /// Seconds within which a second press on the same object counts as a second click.
  static constexpr float kMultiClickInterval = 0.3f;
  /// Pixels the pointer must move while pressed before a drag begins.
  float pixelDragThreshold = 10.0f;

 private:
  void ProcessMouse();
  void ProcessTouches();
  void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch, bool hover);
  void ProcessMove(PointerEventData& data, GameObject* over);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);

  std::map<int, PointerEventData> pointers_;
  /// What the last finger pressed and when, so taps of successive touches count as multiple clicks.
  struct TapHistory {
    Ref<GameObject> lastPress;
    float clickTime = 0;
    int clickCount = 0;
  } taps_;
};

}  // namespace engine::ui
