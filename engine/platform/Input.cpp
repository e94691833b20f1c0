/*
 * Turns fed device events into per-frame input state held in static members. BeginFrame clears the
 * previous frame's edges and the Feed calls then record new ones, so it has to run before a
 * frame's feeding or fresh presses are lost. The primary finger is passed on through
 * FeedMouseButton and FeedMouseMove, so code that reads only the pointer also responds to touch.
 * Keys are stored and looked up through the same name conversion.
 */
#include "engine/platform/Input.h"

#include <SDL.h>

#include <algorithm>

#include "engine/platform/InputPad.h"

namespace engine {

void Input::FeedMouseWheel(Vector2 notches) {
  scroll_ = scroll_ + notches;
  if (listener_) listener_->OnWheel(notches);
}

void Input::BeginFrame() {
  Gamepad::BeginFrame();
  for (int i = 0; i < 3; ++i) {
    // a captured press stays captured through the frame that reported its up
    if (captured_[i] && !held_[i]) captured_[i] = false;
    down_[i] = up_[i] = false;
  }
  keysDown_.clear();
  keysUp_.clear();
  scroll_ = {};
  text_.clear();
  // finished touches leave; the rest become stationary until they move
  for (auto& t : touches_)
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) capturedTouches_.erase(t.fingerId);
  // The capture marks were dropped first, while the finished touches that supply their finger ids
  // were still in the list.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

std::string Input::KeyName(const std::string& name) {
  if (name.empty()) return {};
  SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  if (k == SDLK_UNKNOWN) return {};
  const char* n = SDL_GetKeyName(k);  // a static buffer for character keys: copied at once
  return n ? std::string(n) : std::string();
}

const std::string& Input::KeyNameOrSelf(const std::string& name) {
  // gameplay asks for the same few keys every frame: their SDL names are looked up once
  static std::unordered_map<std::string, std::string> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::string n = KeyName(name);
    it = cache.emplace(name, n.empty() ? name : n).first;
  }
  // The reference stays valid as the cache grows, because rehashing an unordered_map does not move
  // its elements.
  return it->second;
}

void Input::FeedMouseMove(Vector2 p) {
  // Feeding the position the pointer already has leaves lastDevice_ alone, so a motionless mouse
  // does not take over from keys or a pad.
  if ((p - mousePos_).sqrMagnitude() > 0.0f) lastDevice_ = InputDevice::Mouse;
  mousePos_ = p;
  if (listener_) listener_->OnPointerMove(p);
}

void Input::FeedMouseButton(int b, bool pressed, Vector2 p) {
  if (b < 0 || b >= 3) return;
  lastDevice_ = InputDevice::Mouse;
  mousePos_ = p;
  if (listener_ && b == 0) listener_->OnPointerButton(pressed, p);
  if (pressed) {
    // A repeated press while held makes no new down edge. A press and release fed within one frame
    // leave down_ and up_ both set with held_ false, so a quick click can still be read.
    if (!held_[b]) down_[b] = true;
    held_[b] = true;
  } else {
    if (held_[b]) up_[b] = true;
    held_[b] = false;
  }
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 p) {
  FeedTouchPoint(fingerId, phase, p);
  lastDevice_ = InputDevice::Touch;  // after the pointer it drives, which reads as the mouse
}

void Input::FeedTouchPoint(int fingerId, TouchPhase phase, Vector2 p) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
  if (phase == TouchPhase::Began) {
    if (it == touches_.end()) touches_.push_back({fingerId, p, TouchPhase::Began});
    else *it = {fingerId, p, TouchPhase::Began};
    // One finger owns the left button until it lifts: with finger 4 down first, finger 7 is only a
    // touch, and it does not inherit the button when 4 ends.
    if (primaryFinger_ < 0) {
      primaryFinger_ = fingerId;
      FeedMouseButton(0, true, p);
    }
    return;
  }
  if (it != touches_.end()) {
    it->position = p;
    it->phase = phase;
  }
  if (fingerId == primaryFinger_) {
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
      FeedMouseButton(0, false, p);
      primaryFinger_ = -1;
    } else {
      FeedMouseMove(p);
    }
  }
}

void Input::FeedKey(const std::string& name, bool pressed) {
  const std::string& key = KeyNameOrSelf(name);
  if (pressed) lastDevice_ = InputDevice::Keyboard;
  if (listener_) listener_->OnKey(key, pressed);
  if (pressed) {
    // A press repeated while the key is held adds no second down edge, though the listener has
    // already been told of it.
    if (!keysHeld_.count(key)) keysDown_.insert(key);
    keysHeld_.insert(key);
  } else {
    if (keysHeld_.count(key)) keysUp_.insert(key);
    keysHeld_.erase(key);
  }
}

void Input::FeedText(const std::string& utf8) {
  if (utf8.empty()) return;
  text_ += utf8;
  composition_.clear();  // committing ends the composition
  if (listener_) listener_->OnText(utf8);
}

void Input::FeedComposition(const std::string& utf8) { composition_ = utf8; }

void Input::SetTextEntry(bool on, Rect area) {
  textEntryOn_ = on;
  // Drops only the uncommitted text; what was committed this frame stays in text_ until
  // BeginFrame.
  if (!on) composition_.clear();
  if (textEntryHook) textEntryHook(on, area);
}

void Input::CapturePointer(int b) {
  if (b >= 0 && b < 3) captured_[b] = true;
}

bool Input::pointerCapturedByUI(int b) {
  if (b < 0) return captured_[0] || captured_[1] || captured_[2];
  return b < 3 && captured_[b];
}

void Input::CaptureTouch(int fingerId) {
  capturedTouches_.insert(fingerId);
  if (fingerId == primaryFinger_) captured_[0] = true;  // that finger also drives the left button
}

void Input::SetCursorVisible(bool v) {
  cursorVisible_ = v;
  if (cursorHook) cursorHook(v);
}

// The listener, both hooks and the cursor's visibility survive a reset.
void Input::Reset() {
  mousePos_ = {};
  scroll_ = {};
  for (int i = 0; i < 3; ++i) down_[i] = held_[i] = up_[i] = captured_[i] = false;
  touches_.clear();
  capturedTouches_.clear();
  keysDown_.clear();
  keysHeld_.clear();
  keysUp_.clear();
  text_.clear();
  composition_.clear();
  textEntryOn_ = false;
  primaryFinger_ = -1;
  lastDevice_ = InputDevice::Mouse;
  Gamepad::Reset();
}

}  // namespace engine
