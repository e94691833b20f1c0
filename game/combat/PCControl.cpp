#include "combat/PCControl.h"

#include "combat/CharacterController.h"
#include "combat/MobieControl.h"
#include "combat/PadControl.h"
#include "common/IAssists.h"
#include "common/TimeManager.h"
#include "engine/platform/Input.h"

using engine::Input;
using engine::Vector2;

void PCControl::Update() {
  CharacterController* cc = CharacterController::Instance();
  if (!cc || !cc->enabled()) return;
  // A gathering the pad started is the pad's to release, paused or not.
  if (PadControl::OwnsGathering()) return;
  const bool holdFree = common::IAssists::HoldFree();
  if (TimeManager::IsPaused()) {
    // The pointer belongs to the pause panel: no aim, no new gathering, and a gathering let go
    // under the panel is dropped without a dash (nothing is spent, the clocks stay stopped).
    if ((holdFree || !Input::GetMouseButton(0)) && cc->state == CharacterState::In) {
      cc->isHoldCursor = false;
      cc->InputCancel();
    }
    return;
  }
  if (Input::pointerCapturedByUI(0)) return;

  // A hold-free gathering the stick started keeps the stick's aim after the finger lifts.
  const MobieControl* stick = GetComponent<MobieControl>();
  if (!stick || !stick->keepsAim()) cc->direction = cc->mouse - cc->playerPos;
  if (holdFree) {
    HoldFreeStep(cc);
    return;
  }
  if (Input::GetMouseButtonDown(0) && cc->state == CharacterState::Idle) cc->InputDown();
  const bool held = Input::GetMouseButton(0);
  if (!held && cc->state == CharacterState::In) {
    cc->isHoldCursor = false;
    TimeManager::SetOnlyPlayer(1.0f);
    // Only a long gather is cancelled near the player; a quick click there still dashes.
    if (Vector2::Distance(cc->playerPos, cc->mouse) < cc->releaseRange && cc->inAccumulatedTime > 0.5f)
      cc->InputCancel();
    else
      cc->InputUp();
  }
  if (!held && cc->state == CharacterState::ForceOut) cc->forceOutEnd = true;
}

void PCControl::HoldFreeStep(CharacterController* cc) {
  const bool pressed = Input::GetMouseButtonDown(0);
  if (cc->state == CharacterState::Idle) {
    // This press's own release is not a release of the gathering.
    if (pressed) cc->InputDown();
    return;
  }
  if (cc->state == CharacterState::In) {
    const bool onSwordsman = pressed && Vector2::Distance(cc->playerPos, cc->mouse) < cc->releaseRange;
    const bool cancel = Input::GetMouseButtonDown(1) || onSwordsman;
    if (!cancel && !pressed) return;
    cc->isHoldCursor = false;
    TimeManager::SetOnlyPlayer(1.0f);
    if (cancel)
      cc->InputCancel();
    else
      cc->InputUp();
    return;
  }
  // A forced dash ends on the next press, as a hold's ends on its release.
  if (cc->state == CharacterState::ForceOut && pressed) cc->forceOutEnd = true;
}

void PCControl::Reflect(engine::TypeBuilder<PCControl>&) {}
