#include "engine/app/ScriptPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Events are delivered at the first frame whose end reaches their time; the same slack as the loop's.
constexpr float kSlack = 1e-6f;

bool IsGesture(const ScriptEvent& e) { return e.kind == "tap" || e.kind == "hold" || e.kind == "drag"; }
bool IsPointer(const ScriptEvent& e) { return IsGesture(e) || e.kind == "down" || e.kind == "move" || e.kind == "up"; }
}  // namespace

std::optional<Vector2> ScriptPlayer::ScreenCentre(const std::string& path, std::string& why) {
  Scene* scene = Scene::ActivePtr();
  if (!scene) {
    why = "no scene is loaded";
    return std::nullopt;
  }
  std::string_view p = path;
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  const size_t slash = p.find('/');
  const std::string_view rootName = p.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
  // Several roots may share a name, as in the scene data: the first one that holds the path and is
  // active wins; an inactive match only explains the refusal.
  GameObject* found = nullptr;
  bool inactive = false;
  for (GameObject* r : scene->GetRootGameObjects()) {
    if (r->name != rootName) continue;
    Transform* t = r->transform()->Find(rest);
    if (!t || t->gameObject()->IsDestroyPending()) continue;
    if (!t->gameObject()->activeInHierarchy()) {
      inactive = true;
      continue;
    }
    found = t->gameObject();
    break;
  }
  if (!found) {
    why = inactive ? "it is inactive" : "no such object";
    return std::nullopt;
  }
  auto* rt = dynamic_cast<ui::RectTransform*>(found->transform());
  if (!rt) {
    why = "it has no rect";
    return std::nullopt;
  }
  auto* canvas = found->GetComponentInParent<ui::Canvas>();
  if (!canvas || !canvas->enabled()) {
    why = "it is on no canvas";
    return std::nullopt;
  }
  // The layout of the last frame is what is on screen, but an object shown since then (or a first
  // frame) has not been laid out yet: lay its canvas out now, as the UI would before drawing it.
  canvas->rootCanvas()->UpdateLayout();
  Vector3 c[4];
  rt->GetWorldCorners(c);
  const Vector3 centre{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f, 0};
  return ui::Canvas::WorldToScreen(centre);
}

void ScriptPlayer::PointerButton(bool pressed, Vector2 p) {
  if (!touch_) {
    Input::FeedMouseButton(0, pressed, p);
    return;
  }
  Input::FeedTouch(0, pressed ? TouchPhase::Began : TouchPhase::Ended, p);
}

void ScriptPlayer::PointerMove(Vector2 p) {
  // A finger moves only while it is down; the mouse moves any time.
  if (!touch_) Input::FeedMouseMove(p);
  else if (Input::RawMouseButton(0)) Input::FeedTouch(0, TouchPhase::Moved, p);
}

bool ScriptPlayer::Start(const ScriptEvent& e, std::string& error) {
  std::string why;
  auto centre = ScreenCentre(e.path, why);
  if (!centre) {
    error = file_ + ":" + std::to_string(e.line) + ": no UI object at \"" + e.path + "\" (" + why + ")";
    return false;
  }
  Gesture g;
  g.event = static_cast<size_t>(&e - events_.data());
  g.from = g.to = *centre;
  if (e.kind == "drag") g.to = *centre + Vector2{e.x, e.y};
  g.arrived = e.kind == "tap";  // a tap lets go on the next frame
  PointerMove(g.from);
  PointerButton(true, g.from);
  gesture_ = g;
  return true;
}

bool ScriptPlayer::StepGesture(float frameEnd) {
  if (!gesture_) return false;
  Gesture& g = *gesture_;
  const ScriptEvent& e = events_[g.event];
  if (!g.arrived && e.kind == "hold") g.arrived = frameEnd + kSlack >= e.time + e.seconds;
  if (g.arrived) {
    PointerButton(false, g.to);
    gesture_.reset();
    return true;
  }
  if (e.kind == "drag") {
    const float f = std::clamp((frameEnd - e.time) / e.seconds, 0.0f, 1.0f);
    g.arrived = frameEnd + kSlack >= e.time + e.seconds;
    PointerMove(g.arrived ? g.to : g.from + (g.to - g.from) * f);
  }
  return false;
}

bool ScriptPlayer::Advance(float frameEnd, std::string& error) {
  // keys pressed last frame come up now
  for (const std::string& k : keysDown_) Input::FeedKey(k, false);
  keysDown_.clear();
  const bool letGo = StepGesture(frameEnd);
  while (next_ < events_.size() && events_[next_].time <= frameEnd + kSlack) {
    const ScriptEvent& e = events_[next_];
    // One pointer: a pointer event waits while a gesture holds it, and a press on the frame where the
    // last gesture let go would read as one click with it, so it waits a frame too.
    if ((letGo || gesture_) && IsPointer(e)) break;
    ++next_;
    if (IsGesture(e)) {
      if (!Start(e, error)) return false;
    } else if (e.kind == "key") {
      Input::FeedKey(e.key, true);
      keysDown_.push_back(e.key);
    } else {
      Application::ApplyScriptEvent(e);
    }
  }
  return true;
}

}  // namespace engine
