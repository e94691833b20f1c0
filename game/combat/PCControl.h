#pragma once
// Mouse play: the left button gathers, the aim is the vector from the player to the pointer, and the
// release dashes, or cancels when it happens close to the player after a long gather. A press that
// the UI took (the on-screen joystick, a button) is not the mouse scheme's: while the UI holds the
// pointer this component leaves the controller alone, so both schemes can share a scene. While the
// level is paused the pointer is the pause panel's: a gathering released then is cancelled, never
// dashed.
//
// With the hold-free assist one press starts the gathering and its release changes nothing; the next
// press releases it (the dash along the aim of that moment). That next press cancels instead when it
// lands on the swordsman (inside releaseRange of him, where the cursor shrinks: a finger or the mouse),
// and so does a right click at any time of the gathering. Pausing drops a hold-free
// gathering at once: the pause panel takes the next taps.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class CharacterController;

class PCControl : public engine::Component {
 public:
  /// Runs after MobieControl so that, in a scene with both, the mouse aim wins while the stick is idle.
  static constexpr int kExecutionOrder = 10;

  void Update() override;
  static void Reflect(engine::TypeBuilder<PCControl>& t);

 private:
  /// The hold-free scheme's presses: start, release, cancel.
  void HoldFreeStep(CharacterController* cc);
};
