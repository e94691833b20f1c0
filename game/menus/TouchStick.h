#pragma once
// The on-screen stick shown only to a touch player: on a phone, or once a finger has touched the
// screen; the mouse (a move or a button with no finger down) hides it again, so a desktop player with
// a mouse never sees it nor presses it by chance. While hidden its pictures are off, so nothing of
// it takes the pointer. It sits on the stick's object, which stays active (the stick keeps its state).
//
// The choice is made in the frame's event step before the UI's pointer step, so the finger that
// brings the stick back can already press it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class TouchStick : public engine::Component {
 public:
  /// Installs the per-frame step that shows or hides every stick (again, not twice, when called again)
  /// and the state dump's section "stick" (whether the sticks are shown).
  static void Install();
  /// Whether the sticks are shown now.
  static bool shown();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<TouchStick>&) {}

 private:
  /// Turns the pictures of this stick on or off to match.
  void Apply(bool show);
  static void StepAll();

  static inline std::vector<TouchStick*> live_;
  bool applied_ = true;  // the stick's pictures start shown, as the scene draws them
};
