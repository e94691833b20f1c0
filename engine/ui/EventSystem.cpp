/*
 * Turns raw mouse and touch input into pointer events on UI objects. Process() lays out the
 * canvases, then handles either the touches or the mouse; for each pointer it raycasts, runs
 * ProcessPress() and then updates hover and drag. What carries over between frames is the
 * PointerEventData kept in pointers_ by id: 0 and up for fingers, -1 to -3 for the mouse buttons.
 * A press or drag goes to the nearest object up the tree that handles it, while enter and exit are
 * offered to the whole chain of ancestors.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine::ui {

namespace {

/// Whether the object has an enabled component implementing H.
template <class H>
bool Handles(GameObject* g) {
  if (!g || !g->activeInHierarchy()) return false;
  for (auto& c : g->components())
    if (dynamic_cast<H*>(c.get()) && c->enabled() && !c->IsDestroyPending()) return true;
  return false;
}

/// Calls `fn` on every enabled component of `g` implementing H; answers whether there was one.
template <class H>
bool Execute(GameObject* g, PointerEventData& data, void (H::*fn)(PointerEventData&), const char* what) {
  if (!g || !g->activeInHierarchy()) return false;
  // Targets are gathered as Refs before any of them runs, because a handler may add, remove or
  // destroy components of the object being walked.
  std::vector<Ref<Component>> targets;
  for (auto& c : g->components())
    if (dynamic_cast<H*>(c.get()) && c->enabled() && !c->IsDestroyPending()) targets.emplace_back(c.get());
  for (auto& t : targets) {
    Component* c = t.get();
    if (!c || !c->isActiveAndEnabled()) continue;  // an earlier handler may have turned it off
    H* h = dynamic_cast<H*>(c);
    Component::SafeCall(c, what, [&] { (h->*fn)(data); });
  }
  return !targets.empty();
}

/// The first object from `g` up its ancestors that handles H.
template <class H>
GameObject* GetEventHandler(GameObject* g) {
  for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
    if (Handles<H>(t->gameObject())) return t->gameObject();
  return nullptr;
}

/// Execute on the first object up from `g` that handles H; answers that object.
template <class H>
GameObject* ExecuteHierarchy(GameObject* g, PointerEventData& data, void (H::*fn)(PointerEventData&), const char* what) {
  GameObject* target = GetEventHandler<H>(g);
  if (target) Execute<H>(target, data, fn, what);
  return target;
}

// Lists parents before children, so reading the result backwards in RaycastAll() meets later
// siblings and deeper elements first.
void CollectGraphics(Transform* t, std::vector<Graphic*>& out) {
  if (!t->gameObject()->activeInHierarchy()) return;
  for (auto* g : t->gameObject()->GetComponents<Graphic>())
    if (g->enabled()) out.push_back(g);
  for (Transform* c : t->children()) CollectGraphics(c, out);
}

void SetPointerPress(PointerEventData& d, GameObject* g) {
  // A release calls this with null, which moves the pressed object to lastPress; the next press
  // compares itself with that to count multiple clicks. The early return keeps lastPress when
  // nothing changes.
  if (d.pointerPress.get() == g) return;
  d.lastPress = d.pointerPress;
  d.pointerPress = g;
}

}  // namespace

EventSystem& EventSystem::current() {
  static EventSystem es;
  return es;
}

void EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& results) {
  results.clear();
  auto canvases = Canvas::RootCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<Graphic*> graphics;
    CollectGraphics((*it)->transform(), graphics);
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
      if ((*g)->raycastTarget() && (*g)->Raycast(p)) results.push_back({(*g)->gameObject(), p});
  }
}

GameObject* EventSystem::RaycastTop(Vector2 p) {
  std::vector<RaycastResult> r;
  RaycastAll(p, r);
  return r.empty() ? nullptr : r.front().gameObject.get();
}

bool EventSystem::IsPointerOverGameObject() {
  // Answers from the raycasts of the last Process(), not from a new one; a lifted finger has no
  // entry and no longer counts.
  for (auto& [id, d] : current().pointers_)
    if (d.pointerCurrentRaycast.isValid()) return true;
  return false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  const PointerEventData* d = current().GetPointerData(pointerId);
  return d && d->pointerCurrentRaycast.isValid();
}

const PointerEventData* EventSystem::GetPointerData(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::Reset() {
  pointers_.clear();
  taps_ = {};
}

void EventSystem::Process() {
  // Layout comes first so that the raycasts test this frame's rectangles.
  for (Canvas* c : Canvas::RootCanvases()) c->UpdateLayout();
  if (Input::touchCount() > 0) {
    // a finger also drives the mouse button; the touches are the truth then
    pointers_.erase(-2);
    pointers_.erase(-3);
    ProcessTouches();
  } else {
    ProcessMouse();
  }
}

void EventSystem::ProcessMouse() {
  for (auto it = pointers_.begin(); it != pointers_.end();)  // fingers that are gone
    it = it->first >= 0 ? pointers_.erase(it) : std::next(it);
  Vector2 pos = Input::mousePosition();
  GameObject* over = RaycastTop(pos);
  for (int b = 0; b < 3; ++b) {
    int id = -1 - b;
    bool pressed = Input::RawMouseButtonDown(b), released = Input::RawMouseButtonUp(b);
    bool held = Input::RawMouseButton(b);
    // The left pointer is kept up even when idle because it carries the hover; the other two get
    // an entry on first use.
    if (b > 0 && !pressed && !released && !held && !pointers_.count(id)) continue;
    PointerEventData& d = pointers_[id];
    d.pointerId = id;
    d.button = static_cast<PointerEventData::InputButton>(b);
    d.delta = pos - d.position;
    d.position = pos;
    d.pointerCurrentRaycast = {over, pos};
    if (pressed && over) Input::CapturePointer(b);
    if (pressed && released) {  // down and up within one frame: a whole click
      ProcessPress(d, true, false, false, b == 0);
      ProcessPress(d, false, true, false, b == 0);
    } else {
      ProcessPress(d, pressed, released, false, b == 0);
    }
    if (b == 0) ProcessMove(d, over);
    if (held && !released) ProcessDrag(d);
  }
}

void EventSystem::ProcessTouches() {
  std::vector<int> seen;
  for (const Touch& t : Input::touches()) {
    seen.push_back(t.fingerId);
    bool known = pointers_.count(t.fingerId) > 0;
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // A finger first seen when it ends counts as pressed too, so a tap shorter than a frame still
    // clicks.
    bool pressed = t.phase == TouchPhase::Began || (released && !known);
    if (!pressed && !known) continue;
    PointerEventData& d = pointers_[t.fingerId];
    if (!known) {  // a new finger carries on the tap count of the last one
      d.lastPress = taps_.lastPress;
      d.clickTime = taps_.clickTime;
      d.clickCount = taps_.clickCount;
    }
    d.pointerId = t.fingerId;
    d.button = PointerEventData::InputButton::Left;
    d.delta = pressed ? Vector2{} : t.position - d.position;
    d.position = t.position;
    GameObject* over = RaycastTop(t.position);
    d.pointerCurrentRaycast = {over, t.position};
    if (pressed && over) Input::CaptureTouch(t.fingerId);
    if (pressed && released) {
      ProcessPress(d, true, false, true, true);
      ProcessPress(d, false, true, true, true);
    } else {
      ProcessPress(d, pressed, released, true, true);
    }
    if (!released) {
      ProcessMove(d, over);
      ProcessDrag(d);
    } else {
      // Saved before the entry is erased, since a second tap arrives as a new entry and takes its
      // count from here.
      taps_ = {d.lastPress, d.clickTime, d.clickCount};
      pointers_.erase(t.fingerId);
    }
  }
  // Drops fingers that vanished without an Ended or Canceled phase, and the left mouse pointer as
  // well, whose negative id is not among the fingers seen.
  for (auto it = pointers_.begin(); it != pointers_.end();)
    it = std::find(seen.begin(), seen.end(), it->first) == seen.end() ? pointers_.erase(it) : std::next(it);
}

void EventSystem::ProcessPress(PointerEventData& d, bool pressed, bool released, bool touch, bool hover) {
  GameObject* over = d.pointerCurrentRaycast.gameObject.get();
  if (pressed) {
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    // A finger has no hover before it lands, so enter is sent ahead of down; the mouse gets its
    // hover from ProcessMove().
    if (touch && d.pointerEnter.get() != over) HandlePointerExitAndEnter(d, over);

    GameObject* newPressed = ExecuteHierarchy<IPointerDownHandler>(over, d, &IPointerDownHandler::OnPointerDown, "OnPointerDown");
    // An object with just a click handler must still become the pressed object, or the release
    // below would find no match and send no click.
    if (!newPressed) newPressed = GetEventHandler<IPointerClickHandler>(over);
    float now = Time::unscaledTime;
    if (newPressed && newPressed == d.lastPress.get()) {
      // Measured from press to press on the same object, so a run of quick presses counts 1, 2, 3;
      // a pause as long as the interval or longer starts again at 1.
      d.clickCount = now - d.clickTime < kMultiClickInterval ? d.clickCount + 1 : 1;
    } else {
      d.clickCount = 1;
    }
    d.clickTime = now;
    SetPointerPress(d, newPressed);
    d.rawPointerPress = over;
    // This may be another object than the pressed one, such as a list around a button;
    // ProcessDrag() settles which of them keeps the gesture.
    d.pointerDrag = GetEventHandler<IDragHandler>(over);
    if (d.pointerDrag)
      Execute<IInitializePotentialDragHandler>(d.pointerDrag.get(), d, &IInitializePotentialDragHandler::OnInitializePotentialDrag,
                                               "OnInitializePotentialDrag");
  }
  if (released) {
    Execute<IPointerUpHandler>(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    // Both sides are handlers found by climbing, so pressing a button's label and releasing on its
    // icon is still a click, while releasing over another handler is not.
    if (d.pointerPress && d.pointerPress.get() == clickHandler && d.eligibleForClick)
      Execute<IPointerClickHandler>(clickHandler, d, &IPointerClickHandler::OnPointerClick, "OnPointerClick");
    d.eligibleForClick = false;
    SetPointerPress(d, nullptr);
    d.rawPointerPress = nullptr;
    if (d.pointerDrag && d.dragging)
      Execute<IEndDragHandler>(d.pointerDrag.get(), d, &IEndDragHandler::OnEndDrag, "OnEndDrag");
    d.dragging = false;
    d.pointerDrag = nullptr;
    if (!hover) {
      // the right and middle buttons share the left button's hover
    } else if (touch) {
      HandlePointerExitAndEnter(d, nullptr);
    } else if (over != d.pointerEnter.get()) {
      HandlePointerExitAndEnter(d, nullptr);
      HandlePointerExitAndEnter(d, over);
    }
  }
}

void EventSystem::ProcessMove(PointerEventData& d, GameObject* over) { HandlePointerExitAndEnter(d, over); }

void EventSystem::ProcessDrag(PointerEventData& d) {
  if (!d.IsPointerMoving() || !d.pointerDrag) return;
  if (!d.dragging) {
    float threshold = d.useDragThreshold ? pixelDragThreshold : 0.0f;
    // Comparing squares avoids a root: with a threshold of 10, a move of (6, 8) gives 100 against
    // 100 and starts the drag. If a handler clears useDragThreshold at the press, the first
    // movement starts it.
    if ((d.position - d.pressPosition).sqrMagnitude() >= threshold * threshold) {
      Execute<IBeginDragHandler>(d.pointerDrag.get(), d, &IBeginDragHandler::OnBeginDrag, "OnBeginDrag");
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // The drag takes the gesture from a different pressed object: that one gets its up now and loses
  // the click. When one object handles both, the press stays and a click can still follow.
  if (d.pointerPress.get() != d.pointerDrag.get()) {
    Execute<IPointerUpHandler>(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
    d.eligibleForClick = false;
    SetPointerPress(d, nullptr);
    d.rawPointerPress = nullptr;
  }
  Execute<IDragHandler>(d.pointerDrag.get(), d, &IDragHandler::OnDrag, "OnDrag");
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
  if (!newEnter || !d.pointerEnter) {
    // pointerEnter is also null when the object under the pointer was destroyed; hovered still
    // holds its ancestors, which get their exit here. A copy is walked because the handlers
    // receive d itself.
    auto hovered = d.hovered;
    for (auto& h : hovered) Execute<IPointerExitHandler>(h.get(), d, &IPointerExitHandler::OnPointerExit, "OnPointerExit");
    d.hovered.clear();
    if (!newEnter) {
      d.pointerEnter = nullptr;
      return;
    }
  }
  if (d.pointerEnter.get() == newEnter && newEnter) return;
  // the nearest object that stays hovered: neither exited nor entered again
  GameObject* common = nullptr;
  if (d.pointerEnter) {
    // For example, moving from an icon in row A to row B of the same list exits the icon and row A
    // and enters row B; the list and its ancestors, from common up, hear nothing.
    for (Transform* a = d.pointerEnter->transform(); a && !common; a = a->parent())
      for (Transform* b = newEnter->transform(); b; b = b->parent())
        if (a == b) {
          common = a->gameObject();
          break;
        }
    for (Transform* t = d.pointerEnter->transform(); t; t = t->parent()) {
      if (common && t == common->transform()) break;
      GameObject* g = t->gameObject();
      Execute<IPointerExitHandler>(g, d, &IPointerExitHandler::OnPointerExit, "OnPointerExit");
      d.hovered.erase(std::remove_if(d.hovered.begin(), d.hovered.end(), [g](const Ref<GameObject>& h) { return h.get() == g || !h; }),
                      d.hovered.end());
    }
  }
  // Set between the two walks, so exit handlers still see the old object and enter handlers see
  // the new one.
  d.pointerEnter = newEnter;
  for (Transform* t = newEnter->transform(); t; t = t->parent()) {
    if (common && t == common->transform()) break;
    Execute<IPointerEnterHandler>(t->gameObject(), d, &IPointerEnterHandler::OnPointerEnter, "OnPointerEnter");
    d.hovered.emplace_back(t->gameObject());
  }
}

}  // namespace engine::ui
