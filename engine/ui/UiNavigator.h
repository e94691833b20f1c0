#pragma once
// Menus and panels without a pointer: the arrow keys (or a pad's d-pad and left stick) move a focus
// between the buttons the player could press now, Enter (or the pad's A) presses the focused one, and
// Escape (or B) presses the open panel's way back (its button named "Back", "Close", "Cancel" or "No").
// A button counts when a pointer at its centre would reach it: active, interactable and not covered,
// so only the panel on top is navigable. The focus starts on the button nearest the screen's centre and
// is shown, with a mark drawn over the focused button, from the first key or pad press until the mouse
// or a finger is used again.
//
// Gameplay that reads the keys and the pad says so each frame (YieldToPlay); the navigation then
// leaves them alone.
#include <string>

#include "engine/core/Math.h"

namespace engine::ui {

class Button;

class Navigator {
 public:
  /// Gameplay has the keys and the pad this frame: the navigation ignores them on the next.
  static void YieldToPlay();
  /// The template of the focus mark: a root canvas whose first child is drawn over the focused button,
  /// `margin` canvas units wider on each side. Set by the game before the first scene.
  static void SetMarkTemplate(std::string path, float margin);
  /// The focused button (null when none).
  static Button* focused();
  /// Whether the focus is shown now (the last input was a key or a pad).
  static bool focusShown() { return shown_; }
  /// Whether this frame's Escape or B pressed a panel's way back (a panel's own key handling then
  /// leaves that press alone).
  static bool backTaken() { return backTaken_; }
  /// Reads this frame's keys and pad and moves, presses or backs out (the UI's event step, after
  /// the pointer's).
  static void Step();
  /// Puts the mark over the focused button (before the canvases lay out).
  static void PlaceMark();
  /// Forgets the focus (a new run, a test).
  static void Reset();

 private:
  static inline bool shown_ = false;
  static inline bool backTaken_ = false;
};

}  // namespace engine::ui
