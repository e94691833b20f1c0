#pragma once
// Plays a parsed input script into Input, frame by frame: the plain events at their times, a key pressed
// on its frame and released on the next, and the pointer gestures on UI objects (tap, hold, drag) spread
// over the frames they span. A gesture finds its object by scene path when it starts, in the scene active
// then, and presses the centre of the object's rectangle in screen pixels, so the UI's event step and
// gameplay see an ordinary press.
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Math.h"

namespace engine {

class ScriptPlayer {
 public:
  ScriptPlayer(std::string file, std::vector<ScriptEvent> events)
      : file_(std::move(file)), events_(std::move(events)) {}

  /// Delivers what falls due in the frame ending at `frameEnd` (real seconds since the start); false with
  /// "FILE:LINE: reason" in `error` when an event is refused (its UI object is not there).
  bool Advance(float frameEnd, std::string& error);
  /// Whether every event has been delivered and no gesture is still under way.
  bool finished() const { return next_ >= events_.size() && !gesture_ && keysDown_.empty(); }

  /// The centre of the active UI object at scene path `path` ("/MainCanvas/HUD/PauseButton"; the leading
  /// "/" may be left out) in screen pixels, y down; nullopt with the reason in `why` when there is none.
  static std::optional<Vector2> ScreenCentre(const std::string& path, std::string& why);
  /// Whether scripted pointer events and gestures are a finger (finger 0) rather than the mouse.
  static bool touchPointer() { return touch_; }
  static void SetTouchPointer(bool finger) { touch_ = finger; }
  /// The scripted pointer's press or release, and its move, as the mouse's left button or finger 0.
  static void PointerButton(bool pressed, Vector2 p);
  static void PointerMove(Vector2 p);

 private:
  struct Gesture {
    size_t event = 0;  // index of the gesture's line in events_
    Vector2 from, to;
    bool arrived = false;  // a drag has reached its end: it lets go on the next frame
  };
  /// Moves or releases the gesture under way; answers whether it let go.
  bool StepGesture(float frameEnd);
  bool Start(const ScriptEvent& e, std::string& error);

  static inline bool touch_ = false;
  std::string file_;
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::optional<Gesture> gesture_;
  std::vector<std::string> keysDown_;  // pressed this frame, released at the start of the next
};

}  // namespace engine
