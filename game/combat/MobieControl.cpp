/*
 * Turns joystick events into the controller's gather, aim, dash and cancel calls. A press may
 * start a gathering, Update writes the aim every frame, and the release decides the outcome from
 * the stick's deflection. The private flags remember which press began the gathering and whether a
 * swipe has fixed the aim, and Update clears the hold-free ones once the controller has left In.
 */
#include "combat/MobieControl.h"

#include <stdexcept>

#include "combat/CharacterController.h"
#include "common/IAssists.h"
#include "common/TimeManager.h"
#include "engine/core/Log.h"

// The square root is skipped, so cancelDistacne must be a squared length too: a stick at (0.3,
// 0.4) gives 0.25, not 0.5.
float MobieControl::Deflection() const {
  if (!joystick) return 0.0f;
  const float h = joystick->Horizontal(), v = joystick->Vertical();
  return h * h + v * v;
}

void MobieControl::onPointDown() {
  CharacterController* cc = CharacterController::Instance();
  if (!cc || !cc->enabled()) return;
  if (!isHold) {
    isHold = true;
    holdTimer = 0.0f;
  }
  if (cc->state == CharacterState::Idle && !TimeManager::IsPaused()) {
    cc->InputDown();
    // InputDown can ignore a press that comes too soon after the last one, so the state is read
    // back instead of assuming that the gathering began.
    pressStarted_ = cc->state == CharacterState::In;
    stickGathering_ = startingPress_ = cc->state == CharacterState::In && common::IAssists::HoldFree();
    aimKept_ = false;
  }
}

// A finger on the stick turns this false, so the live deflection aims again during a new swipe.
bool MobieControl::keepsAim() const {
  const CharacterController* cc = CharacterController::Instance();
  return stickGathering_ && aimKept_ && !isHold && cc && cc->state == CharacterState::In;
}

void MobieControl::HoldFreeUp(CharacterController* cc) {
  const bool swipe = Deflection() > cancelDistacne;
  // Copied before it is cleared, so it shields one release only. The tap that began the gathering,
  // let go at the centre, matches neither branch below and the gathering simply goes on.
  const bool startingPress = startingPress_;
  startingPress_ = false;
  if (swipe) {
    // A swipe aims; the gathering goes on.
    keptAim_ = {joystick ? joystick->Horizontal() : 0.0f, joystick ? joystick->Vertical() : 0.0f};
    aimKept_ = true;
    stickGathering_ = true;
  } else if (!startingPress) {
    // The next tap: the dash along the kept aim, or no dash when none was set.
    if (aimKept_) {
      // While this tap was down, Update wrote the stick's near-centre deflection into direction,
      // so the swipe's aim is put back before the release.
      cc->direction = keptAim_;
      cc->InputUp();
    } else {
      cc->InputCancel();
    }
    stickGathering_ = aimKept_ = false;
  }
  if (joystick) joystick->ResetInput();
}

void MobieControl::onPointDrag() {
  if (holdTimer < maxTimer || !cancelInfo) return;
  const float s = Deflection();
  const bool shown = cancelInfo->activeSelf();
  if (s <= cancelDistacne && !shown) cancelInfo->SetActive(true);
  if (s > cancelDistacne && shown) cancelInfo->SetActive(false);
}

void MobieControl::onPointUp() {
  CharacterController* cc = CharacterController::Instance();
  if (!cc || !cc->enabled()) return;
  isHold = false;
  if (cancelInfo && cancelInfo->activeSelf()) cancelInfo->SetActive(false);
  // Under pause this branch is skipped, and the next one drops the gathering if this press began
  // it.
  if (cc->state == CharacterState::In && common::IAssists::HoldFree() && !TimeManager::IsPaused()) {
    HoldFreeUp(cc);
  } else if (cc->state == CharacterState::In && pressStarted_) {
    const float s = Deflection();
    // A release under the pause panel never dashes: the gathering is dropped.
    if (TimeManager::IsPaused()) {
      cc->InputCancel();
    } else if (s <= cancelDistacne) {
      cc->InputCancel();
      engine::Debug::LogFormat("{}", s);
    } else {
      cc->InputUp();
    }
    if (joystick) joystick->ResetInput();
  }
  pressStarted_ = false;
  if (cc->state == CharacterState::ForceOut) cc->forceOutEnd = true;
}

void MobieControl::Update() {
  if (isHold) {
    TimeManager* tm = TimeManager::Instance();
    // Without a TimeManager the timer stays put, so with a positive maxTimer the cancel hint does
    // not appear.
    holdTimer += tm ? tm->playerTimeDelta : 0.0f;
  }
  CharacterController* cc = CharacterController::Instance();
  if (!cc || !cc->enabled()) return;
  if (!joystick) throw std::runtime_error("MobieControl: 未设置 joystick");
  // Must run before keepsAim is asked below. It also covers gatherings ended by something other
  // than the stick, so an old aim cannot leak into the next one.
  if (cc->state != CharacterState::In) stickGathering_ = aimKept_ = false;
  cc->direction = keepsAim() ? keptAim_ : engine::Vector2{joystick->Horizontal(), joystick->Vertical()};
}

void MobieControl::Reflect(engine::TypeBuilder<MobieControl>& t) {
  t.Field("joystick", &MobieControl::joystick)
      .Field("cancelDistacne", &MobieControl::cancelDistacne)
      .Field("cancelInfo", &MobieControl::cancelInfo)
      .Field("holdTimer", &MobieControl::holdTimer)
      .Field("maxTimer", &MobieControl::maxTimer)
      .Field("isHold", &MobieControl::isHold)
      .Method("onPointDown", &MobieControl::onPointDown)
      .Method("onPointDrag", &MobieControl::onPointDrag)
      .Method("onPointUp", &MobieControl::onPointUp);
}
