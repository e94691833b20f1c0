#include "engine/ui/UiNavigator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputPad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"

namespace engine::ui {

namespace {
struct NavState {
  int yieldFrame = -100;
  Ref<Button> focused;
  Vector2 lastCentre{};  // screen pixels, y down: where the focus was, to find its place again
  bool placed = false;   // the focused button can be pressed now (else the mark waits for a key)
  std::string markPath;
  float margin = 0;
  Ref<GameObject> mark;
  Scene* markScene = nullptr;
  bool markRefused = false;
  // The left stick steps the focus like the d-pad: once when pushed past kStickStep, then again every
  // kRepeat seconds after kRepeatDelay while held.
  Vector2 stickDir{};
  float stickNext = 0;
};
NavState& N() {
  static NavState s;
  return s;
}

constexpr float kStickStep = 0.6f;
constexpr float kRepeatDelay = 0.35f;
constexpr float kRepeat = 0.18f;

struct Candidate {
  Button* button;
  Vector2 centre;  // screen pixels, y down
};

/// The centre of a control on screen (pixels, y down); false when it has no rectangle.
bool ScreenCentre(const Component* c, Vector2& out) {
  auto* rt = dynamic_cast<RectTransform*>(c->transform());
  if (!rt) return false;
  Vector3 w[4];
  rt->GetWorldCorners(w);
  out = Canvas::WorldToScreen({(w[0].x + w[2].x) * 0.5f, (w[0].y + w[2].y) * 0.5f, 0});
  return true;
}

/// The buttons a pointer could press now: interactable, on an enabled canvas, and on top at their centre.
std::vector<Candidate> Candidates() {
  std::vector<Candidate> out;
  Scene* scene = Scene::ActivePtr();
  if (!scene) return out;
  for (Button* b : scene->FindObjectsOfType<Button>()) {
    if (!b->IsInteractable() || b->gameObject()->IsDestroyPending()) continue;
    const Canvas* canvas = b->GetComponentInParent<Canvas>();
    if (!canvas || !canvas->enabled()) continue;
    Candidate c{b, {}};
    if (!ScreenCentre(b, c.centre)) continue;
    const GameObject* top = EventSystem::RaycastTop(c.centre);
    if (!top || !(top == b->gameObject() || top->transform()->IsChildOf(b->transform()))) continue;
    out.push_back(c);
  }
  return out;
}

const Candidate* Find(const std::vector<Candidate>& cs, const Button* b) {
  for (const Candidate& c : cs)
    if (c.button == b) return &c;
  return nullptr;
}

const Candidate* Nearest(const std::vector<Candidate>& cs, Vector2 p) {
  const Candidate* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (const Candidate& c : cs) {
    const float d = (c.centre - p).sqrMagnitude();
    if (d < bestD) {
      bestD = d;
      best = &c;
    }
  }
  return best;
}

/// The button to go to from `from` along `dir` (screen, y down): ahead of it, the straighter and
/// nearer the better; null at the edge (the focus then stays).
const Candidate* Next(const std::vector<Candidate>& cs, const Candidate& from, Vector2 dir) {
  const Candidate* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Candidate& c : cs) {
    if (c.button == from.button) continue;
    const Vector2 v = c.centre - from.centre;
    const float along = v.x * dir.x + v.y * dir.y;
    const float across = std::abs(v.x * dir.y - v.y * dir.x);
    // Only what lies that way: within about 60 degrees of the direction.
    if (along <= 1.0f || across > 2.0f * along) continue;
    const float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = &c;
    }
  }
  return best;
}

bool IsBackName(const std::string& n) { return n == "Back" || n == "Close" || n == "Cancel" || n == "No"; }

/// This frame's step of the focus: keys and the d-pad once per press, the stick with repeats.
Vector2 StepDirection() {
  // A text field that has the keyboard owns its keys (the arrows move its caret); the pad still navigates.
  auto key = [](const char* k) { return !TextField::focused() && Input::GetKeyDown(k); };
  auto pad = [](PadButton b) { return Gamepad::GetButtonDown(b); };
  if (key("Up") || pad(PadButton::DpadUp)) return {0, -1};
  if (key("Down") || pad(PadButton::DpadDown)) return {0, 1};
  if (key("Left") || pad(PadButton::DpadLeft)) return {-1, 0};
  if (key("Right") || pad(PadButton::DpadRight)) return {1, 0};
  auto& s = N();
  const float x = Gamepad::GetAxis(PadAxis::LeftX), y = Gamepad::GetAxis(PadAxis::LeftY);
  Vector2 dir{};
  if (std::abs(x) >= kStickStep && std::abs(x) >= std::abs(y)) dir = {x > 0 ? 1.0f : -1.0f, 0};
  else if (std::abs(y) >= kStickStep) dir = {0, y > 0 ? 1.0f : -1.0f};
  const float now = Time::unscaledTime;
  if (dir.x == 0 && dir.y == 0) {
    s.stickDir = dir;
    return dir;
  }
  if (dir.x != s.stickDir.x || dir.y != s.stickDir.y) {
    s.stickDir = dir;
    s.stickNext = now + kRepeatDelay;
    return dir;
  }
  if (now >= s.stickNext) {
    s.stickNext = now + kRepeat;
    return dir;
  }
  return {};
}

void HideMark() {
  if (GameObject* m = N().mark.get(); m && m->activeSelf()) m->SetActive(false);
}
}  // namespace

void Navigator::YieldToPlay() { N().yieldFrame = Time::frameCount; }

void Navigator::SetMarkTemplate(std::string path, float margin) {
  N().markPath = std::move(path);
  N().margin = margin;
  N().markRefused = false;
}

Button* Navigator::focused() { return N().focused.get(); }

void Navigator::Reset() {
  auto& s = N();
  s.focused.reset();
  s.placed = false;
  s.yieldFrame = -100;
  s.stickDir = {};
  shown_ = backTaken_ = false;
}

void Navigator::Step() {
  auto& s = N();
  backTaken_ = false;
  const InputDevice device = Input::lastDevice();
  const bool keysOrPad = device == InputDevice::Keyboard || device == InputDevice::Pad;
  if (!keysOrPad) shown_ = false;
  // Frames count from 0 again in a new run: only a yield of this frame or the last one counts.
  const int sinceYield = Time::frameCount - s.yieldFrame;
  if (sinceYield >= 0 && sinceYield <= 1) {
    shown_ = false;
    return;
  }
  const Vector2 dir = StepDirection();
  // Alt+Enter is the window's fullscreen toggle, not a press.
  const bool alt = Input::GetKey("Left Alt") || Input::GetKey("Right Alt");
  const bool typing = TextField::focused() != nullptr;  // Return and Escape are the field's then
  const bool confirm =
      (!typing && (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) && !alt) ||
      Gamepad::GetButtonDown(PadButton::A);
  const bool back = (!typing && Input::GetKeyDown("Escape")) || Gamepad::GetButtonDown(PadButton::B);
  const bool moved = dir.x != 0 || dir.y != 0;
  if (!moved && !confirm && !back && !shown_) return;

  const std::vector<Candidate> cs = Candidates();
  if (back) {
    for (const Candidate& c : cs)
      if (IsBackName(c.button->gameObject()->name)) {
        backTaken_ = true;
        c.button->Press();
        break;
      }
    if (backTaken_) return;
  }
  const Candidate* at = Find(cs, s.focused.get());
  if (!at) {
    // No focus yet, or its button went (a panel opened over it or closed, a strip scrolled): the mark
    // waits off screen for the next key, which puts the focus on the button nearest where it was (the
    // screen's middle the first time) and does nothing else.
    s.placed = false;
    if (!moved && !confirm) return;
    at = Nearest(cs, s.focused.get() ? s.lastCentre : Canvas::ScreenSize() * 0.5f);
    shown_ = true;
    s.focused = at ? at->button : nullptr;
    if (at) {
      s.lastCentre = at->centre;
      s.placed = true;
    }
    return;
  }
  s.placed = true;
  const bool wasShown = shown_;
  if (moved || confirm) shown_ = true;
  if (moved && wasShown) {
    if (const Candidate* next = Next(cs, *at, dir)) at = next;
  } else if (confirm && wasShown) {
    s.focused = at->button;
    s.lastCentre = at->centre;
    at->button->Press();
    return;
  }
  s.focused = at->button;
  s.lastCentre = at->centre;
}

void Navigator::PlaceMark() {
  auto& s = N();
  Button* b = s.focused.get();
  if (!shown_ || !s.placed || !b || !b->IsInteractable() || s.markPath.empty()) {
    HideMark();
    return;
  }
  Scene* scene = Scene::ActivePtr();
  if (!s.mark.get() || s.markScene != scene) {
    if (s.markRefused || !scene) return;
    try {
      s.mark = Instantiate(Template::Load(s.markPath));
      s.markScene = scene;
    } catch (const std::exception& e) {
      s.markRefused = true;  // said once, not every frame
      Debug::LogError(std::string("the focus mark could not be made: ") + e.what());
      return;
    }
  }
  GameObject* mark = s.mark.get();
  auto* canvas = mark ? mark->GetComponent<Canvas>() : nullptr;
  auto* rt = dynamic_cast<RectTransform*>(b->transform());
  if (!canvas || !rt || mark->transform()->childCount() == 0) return;
  auto* frame = dynamic_cast<RectTransform*>(mark->transform()->GetChild(0));
  if (!frame) return;
  if (!mark->activeSelf()) mark->SetActive(true);
  Vector3 w[4];
  rt->GetWorldCorners(w);
  const float k = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  const Vector2 size{std::abs(w[2].x - w[0].x) / k + 2 * s.margin, std::abs(w[2].y - w[0].y) / k + 2 * s.margin};
  frame->set_anchorMin({0, 0});
  frame->set_anchorMax({0, 0});
  frame->set_pivot({0.5f, 0.5f});
  frame->set_sizeDelta(size);
  frame->set_position({(w[0].x + w[2].x) * 0.5f, (w[0].y + w[2].y) * 0.5f, 0});
}

}  // namespace engine::ui
