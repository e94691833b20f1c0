#include "combat/PCControl.h"

#include "combat/CharacterController.h"
#include "common/TimeManager.h"
#include "engine/platform/Input.h"

using engine::Input;
using engine::Vector2;

void PCControl::Update() {
  CharacterController* cc = CharacterController::Instance();
  if (!cc || !cc->enabled()) return;
  if (TimeManager::IsPaused()) {
    // The pointer belongs to the pause panel: no aim, no new gathering, and a gathering let go
    // under the panel is dropped without a dash (nothing is spent, the clocks stay stopped).
    if (!Input::GetMouseButton(0) && cc->state == CharacterState::In) {
      cc->isHoldCursor = false;
      cc->InputCancel();
    }
    return;
  }
  if (Input::pointerCapturedByUI(0)) return;

  cc->direction = cc->mouse - cc->playerPos;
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

void PCControl::Reflect(engine::TypeBuilder<PCControl>&) {}
