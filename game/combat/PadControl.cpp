/*
 * Turns the polled gamepad state into gathering calls on the CharacterController. Update derives a
 * press edge from the held state, settles whether the gathering is still the pad's, and then
 * starts, cancels or releases it. The static owns_ flag is set only when InputDown really left the
 * controller in In, and the mouse scheme reads it through OwnsGathering to keep out.
 */
#include "combat/PadControl.h"

#include <algorithm>

#include "combat/CharacterController.h"
#include "common/TimeManager.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputPad.h"
#include "engine/ui/UiNavigator.h"

using engine::Gamepad;
using engine::PadAxis;
using engine::PadButton;

bool PadControl::OwnsGathering() {
  const CharacterController* cc = CharacterController::Instance();
  return owns_ && cc && cc->state == CharacterState::In;
}

bool PadControl::GatherHeld() const {
  const float trigger = std::max(Gamepad::GetAxis(PadAxis::LeftTrigger), Gamepad::GetAxis(PadAxis::RightTrigger));
  return Gamepad::GetButton(PadButton::A) || trigger > triggerPress;
}

void PadControl::Drop(CharacterController* cc) {
  owns_ = false;
  if (cc->state != CharacterState::In) return;
  cc->isHoldCursor = false;
  TimeManager::SetOnlyPlayer(1.0f);
  cc->InputCancel();
}

void PadControl::Update() {
  CharacterController* cc = CharacterController::Instance();
  const bool held = GatherHeld();
  const bool pressed = held && !heldBefore_;
  // Recorded before any early return, so a trigger held through a pause or a disabled controller
  // does not count as a fresh press afterwards.
  heldBefore_ = held;
  if (!cc || !cc->enabled()) {
    owns_ = false;
    return;
  }
  // The gathering may have ended by other means; a stale flag would let a later release act on a
  // gathering the pad did not start.
  if (cc->state != CharacterState::In) owns_ = false;
  if (Gamepad::lostThisFrame() && owns_) {
    Drop(cc);
    return;
  }
  if (TimeManager::IsPaused()) {
    // The pad is the pause panel's now; a gathering let go under it is dropped, never dashed.
    if (owns_ && !held) Drop(cc);
    return;
  }
  // Play has the pad (and the keys): the menus' navigation keeps out of it this frame.
  engine::ui::Navigator::YieldToPlay();

  const engine::Vector2 stick = Gamepad::leftStick();
  if (stick.magnitude() > deadZone) aim_ = stick;
  if (owns_ || engine::Input::lastDevice() == engine::InputDevice::Pad) cc->direction = aim_;

  if (pressed && cc->state == CharacterState::Idle) {
    cc->direction = aim_;
    cc->InputDown();
    owns_ = cc->state == CharacterState::In;
    return;
  }
  if (owns_ && Gamepad::GetButtonDown(PadButton::B)) {
    Drop(cc);
    return;
  }
  if (owns_ && !held) {
    owns_ = false;
    cc->isHoldCursor = false;
    TimeManager::SetOnlyPlayer(1.0f);
    cc->InputUp();
    return;
  }
  if (!held && cc->state == CharacterState::ForceOut && engine::Input::lastDevice() == engine::InputDevice::Pad)
    cc->forceOutEnd = true;
}

void PadControl::OnDisable() { owns_ = false; }

void PadControl::Reflect(engine::TypeBuilder<PadControl>& t) {
  t.Field("deadZone", &PadControl::deadZone).Field("triggerPress", &PadControl::triggerPress);
}
