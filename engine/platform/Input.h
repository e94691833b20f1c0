#pragma once
// Pointer, touch and key state for the current frame. Fed by the window's events or by a script,
// through the same calls, so a script plays exactly as a hand would. Gameplay reads only this.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// What the player last used: a menu shows its keyboard focus only for keys and pads, the on-screen
/// stick only for touch.
enum class InputDevice { Mouse, Touch, Keyboard, Pad };

struct Touch {
  int fingerId = 0;
  Vector2 position;  // screen pixels, y down
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // ---- reading (gameplay) ----
  /// Pointer position in screen pixels (y down).
  static Vector2 mousePosition() { return mousePos_; }
  /// Button 0 left, 1 right, 2 middle. A press that the UI took (see CapturePointer) reads as no press
  /// here, from its down to its up, so gameplay under a button never sees it.
  static bool GetMouseButtonDown(int b) { return b >= 0 && b < 3 && down_[b] && !captured_[b]; }
  static bool GetMouseButton(int b) { return b >= 0 && b < 3 && held_[b] && !captured_[b]; }
  static bool GetMouseButtonUp(int b) { return b >= 0 && b < 3 && up_[b] && !captured_[b]; }
  static int touchCount() { return static_cast<int>(touches_.size()); }
  static Touch GetTouch(int i) { return touches_.at(static_cast<size_t>(i)); }
  static const std::vector<Touch>& touches() { return touches_; }
  /// Key names as SDL names them ("Escape", "Space", "A", "F11", "Return"), in any letter case.
  /// The mouse wheel's turn this frame in notches (y > 0 away from the player, x > 0 to the right).
  static Vector2 mouseScrollDelta() { return scroll_; }
  static bool GetKeyDown(const std::string& key) { return keysDown_.count(KeyNameOrSelf(key)) > 0; }
  static bool GetKey(const std::string& key) { return keysHeld_.count(KeyNameOrSelf(key)) > 0; }
  static bool GetKeyUp(const std::string& key) { return keysUp_.count(KeyNameOrSelf(key)) > 0; }
  /// The SDL name of a key written as SDL reads key names ("escape" gives "Escape", "a" gives "A");
  /// empty when SDL knows no key of that name.
  static std::string KeyName(const std::string& name);
  static bool anyKeyDown() { return !keysDown_.empty() || down_[0] || down_[1] || down_[2]; }
  /// The device of the last press or move fed (the mouse until anything is).
  static InputDevice lastDevice() { return lastDevice_; }
  /// Marks `d` as the last device used (the pad's feed calls it).
  static void NoteDevice(InputDevice d) { lastDevice_ = d; }
  /// Whether the system cursor is shown.
  static bool cursorVisible() { return cursorVisible_; }
  static void SetCursorVisible(bool v);

  // ---- the UI's share of the pointer ----
  /// The button state as fed, whether or not the UI took the press (the UI's event step reads these).
  static bool RawMouseButtonDown(int b) { return b >= 0 && b < 3 && down_[b]; }
  static bool RawMouseButton(int b) { return b >= 0 && b < 3 && held_[b]; }
  static bool RawMouseButtonUp(int b) { return b >= 0 && b < 3 && up_[b]; }
  /// Marks the current press of button `b` as taken by the UI; it is released by the first BeginFrame
  /// after the button is up. Called by the UI's event step, which runs before any Update.
  static void CapturePointer(int b);
  /// Whether the UI took the current (or just released) press of button `b` (any button when -1).
  static bool pointerCapturedByUI(int b = -1);
  /// Same for a finger: the UI took this touch (and the left button, when this finger drives it);
  /// gameplay reading touches() should skip it.
  static void CaptureTouch(int fingerId);
  static bool IsTouchCapturedByUI(int fingerId) { return capturedTouches_.count(fingerId) > 0; }

  // ---- feeding (window events, scripts, tests) ----
  /// Clears the per-frame down/up flags; called at the start of each frame's event step.
  static void BeginFrame();
  static void FeedMouseMove(Vector2 p);
  static void FeedMouseButton(int button, bool pressed, Vector2 p);
  /// Touch events; the first finger also drives the pointer (mouse button 0).
  static void FeedTouch(int fingerId, TouchPhase phase, Vector2 p);
  /// A key by any name KeyName reads; it is kept under its SDL name (an unknown name is kept as given).
  static void FeedKey(const std::string& key, bool pressed);
  /// A turn of the mouse wheel in notches; turns within one frame add up.
  static void FeedMouseWheel(Vector2 notches);
  /// Text typed (UTF-8, as the keyboard or an input method committed it); text within one frame adds up.
  static void FeedText(const std::string& utf8);
  /// The text an input method is composing and has not committed yet (empty when none).
  static void FeedComposition(const std::string& utf8);
  static void Reset();

  // ---- text entry ----
  /// Text committed this frame (UTF-8), for the focused text field.
  static const std::string& inputString() { return text_; }
  /// The input method's uncommitted text, shown at the caret until it is committed or cancelled.
  static const std::string& compositionString() { return composition_; }
  /// Turns the platform's text entry (and its input method) on for a field whose screen rectangle
  /// (pixels, y down) is `area`, or off; the window layer hooks it.
  static void SetTextEntry(bool on, Rect area = {});
  static bool textEntryOn() { return textEntryOn_; }
  /// Set by the window layer: starts or stops the system's text entry, placing the input method's
  /// candidate window under `area`.
  static inline void (*textEntryHook)(bool on, Rect area) = nullptr;

  /// What was fed, for a recorder: pointer moves and left-button presses in screen pixels, and keys by
  /// their SDL names. Touches arrive as the pointer moves of the finger that drives the left button.
  struct FeedListener {
    virtual ~FeedListener() = default;
    virtual void OnPointerMove(Vector2 p) = 0;
    virtual void OnPointerButton(bool pressed, Vector2 p) = 0;
    virtual void OnKey(const std::string& key, bool pressed) = 0;
    virtual void OnWheel(Vector2 notches) {}
    virtual void OnText(const std::string& utf8) {}
  };
  /// Installs the one listener (null removes it).
  static void SetFeedListener(FeedListener* l) { listener_ = l; }

  /// Set by the window layer: a callback that shows/hides the real cursor.
  static inline void (*cursorHook)(bool visible) = nullptr;

 private:
  static const std::string& KeyNameOrSelf(const std::string& name);
  static void FeedTouchPoint(int fingerId, TouchPhase phase, Vector2 p);

  static inline FeedListener* listener_ = nullptr;
  static inline InputDevice lastDevice_ = InputDevice::Mouse;
  static inline Vector2 mousePos_{};
  static inline Vector2 scroll_{};
  static inline bool down_[3] = {false, false, false};
  static inline bool held_[3] = {false, false, false};
  static inline bool up_[3] = {false, false, false};
  static inline std::vector<Touch> touches_;
  static inline std::unordered_set<std::string> keysDown_, keysHeld_, keysUp_;
  static inline bool cursorVisible_ = true;
  static inline std::string text_, composition_;
  static inline bool textEntryOn_ = false;
  static inline int primaryFinger_ = -1;
  static inline bool captured_[3] = {false, false, false};
  static inline std::unordered_set<int> capturedTouches_;
};

}  // namespace engine
