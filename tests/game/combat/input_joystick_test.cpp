// Touch play through MobieControl and the on-screen joystick: a press on the stick gathers, its
// deflection is the aim, and the release dashes unless the stick is back near its centre.
#include <algorithm>
#include <cmath>

#include "InputArena.h"
#include "common/TimeManager.h"

using engine::Vector2;

namespace {

using Stick = input_test::InputArena;

// Press and release land on the same point, so the deflection is zero throughout. The 0.8 s of
// gathering in between shows that a long hold does not turn a centred release into a dash.
TEST_F(Stick, PressAndReleaseWithoutDragCancels) {
  Down(StickAt({0, 0}));
  EXPECT_TRUE(mobie->isHold);
  ASSERT_EQ(cc->state, CharacterState::In);
  Run(0.8f);
  Up(StickAt({0, 0}));
  EXPECT_FALSE(mobie->isHold);
  EXPECT_EQ(cc->state, CharacterState::Idle) << "s = 0 is inside the cancel zone";
  const auto& lines = host.log().lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::LogLine& l) { return l.text == "0"; }))
      << "the cancelling deflection is logged";
}

TEST_F(Stick, ReleaseCancelsUpToTheZoneEdgeAndDashesBeyond) {
  struct Case { const char* what; int nudge; CharacterState after; };
  // The zone is set to the squared deflection the stick reports at release, nudged by one float step.
  for (Case c : {Case{"exactly on the edge: cancel", 0, CharacterState::Idle},
                 Case{"just inside: cancel", 1, CharacterState::Idle},
                 Case{"just beyond: dash", -1, CharacterState::Out}}) {
    SCOPED_TRACE(c.what);
    Down(StickAt({0, 0}));
    ASSERT_EQ(cc->state, CharacterState::In);
    Move(StickAt({0.3f, 0.1f}));
    // Read before the release, because letting go puts the stick back at its centre and the
    // deflection would then be zero. With about (0.3, 0.1) s comes to roughly 0.09 + 0.01 = 0.10.
    const float s = stick->Horizontal() * stick->Horizontal() + stick->Vertical() * stick->Vertical();
    ASSERT_GT(s, 0.05f);
    // The edge belongs to the zone: a release cancels when s equals it. Nudge 1 moves the zone one
    // float above s, so s falls inside; nudge -1 moves it one float below, so the same release
    // dashes.
    mobie->cancelDistacne = c.nudge == 0 ? s : std::nextafter(s, c.nudge > 0 ? 1.0f : 0.0f);
    Up(StickAt({0.3f, 0.1f}));
    EXPECT_EQ(cc->state, c.after);
    EXPECT_EQ(stick->Direction(), Vector2{}) << "the stick is back at its centre";
    // The dashing case must run out before the next press, since a gathering starts only from
    // Idle; the later run lets the cooldown pass.
    ASSERT_TRUE(host.StepUntil([&] { return cc->state == CharacterState::Idle; }, 600));
    cc->transform()->set_position({0, 0, 0});
    Run(1.1f);
  }
}

// The aim keeps the stick's length: (0.5, -0.25) is about 0.56 long and would read about (0.89,
// -0.45) if it were normalised.
TEST_F(Stick, DeflectionIsTheAimUnnormalised) {
  Down(StickAt({0, 0}));
  Move(StickAt({0.5f, -0.25f}));
  EXPECT_NEAR(cc->direction.x, 0.5f, 1e-3f);
  EXPECT_NEAR(cc->direction.y, -0.25f, 1e-3f);
  Move(StickAt({0, 0.6f}));
  EXPECT_NEAR(cc->direction.x, 0.0f, 1e-3f);
  EXPECT_NEAR(cc->direction.y, 0.6f, 1e-3f);
}

TEST_F(Stick, CancelHintShowsOnlyAfterMaxTimerOfHolding) {
  engine::GameObject* hint = mobie->cancelInfo.get();
  Down(StickAt({0, 0}));
  Move(StickAt({0.05f, 0}));  // inside the zone, but too soon
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_LT(mobie->holdTimer, mobie->maxTimer);

  Run(0.5f);
  // Guards the steps below: they tell the zone apart from the timer only once the timer has
  // already been met.
  ASSERT_GE(mobie->holdTimer, mobie->maxTimer);
  Move(StickAt({0.06f, 0}));
  EXPECT_TRUE(hint->activeSelf()) << "held long enough, inside the zone";
  Move(StickAt({0.9f, 0}));
  EXPECT_FALSE(hint->activeSelf()) << "out of the zone";
  Move(StickAt({0.05f, 0.05f}));
  EXPECT_TRUE(hint->activeSelf());
  Up(StickAt({0.05f, 0.05f}));
  EXPECT_FALSE(hint->activeSelf()) << "a release always hides it";
  EXPECT_EQ(cc->state, CharacterState::Idle);
}

TEST_F(Stick, HoldTimerRunsOnThePlayerClock) {
  Down(StickAt({0, 0}));
  ASSERT_TRUE(mobie->isHold);
  cc->set_enabled(false);  // keeps the gathering from setting the player's scale back each frame
  TimeManager::SetOnlyPlayer(0.0f);
  // A new scale shows in the deltas of the next frame, so one frame passes before the timer is
  // sampled.
  host.Step();
  const float frozen = mobie->holdTimer;
  Run(0.5f);
  EXPECT_FLOAT_EQ(mobie->holdTimer, frozen);
  TimeManager::SetOnlyPlayer(0.5f);
  host.Step();
  const float from = mobie->holdTimer;
  Run(1.0f);
  // One second of frames at player scale 0.5 adds half a second to the timer.
  EXPECT_NEAR(mobie->holdTimer - from, 0.5f, 1e-3f);
}

TEST_F(Stick, ADisabledControllerIgnoresTheStick) {
  const Vector2 aim = cc->direction;
  cc->set_enabled(false);
  Down(StickAt({0, 0}));
  EXPECT_FALSE(mobie->isHold);
  EXPECT_EQ(cc->state, CharacterState::Idle);
  Move(StickAt({0.7f, 0}));
  EXPECT_EQ(cc->direction, aim) << "the aim is no longer written";
  Up(StickAt({0.7f, 0}));
  EXPECT_EQ(cc->state, CharacterState::Idle);
}

TEST_F(Stick, ReleaseDuringAForcedDashEndsIt) {
  Down(StickAt({0, 0}));
  // Set by hand while the stick is held. The release comes at the centre, where a gathering would
  // be cancelled, yet here it raises forceOutEnd.
  cc->state = CharacterState::ForceOut;
  Up(StickAt({0, 0}));
  EXPECT_TRUE(cc->forceOutEnd);
}

}  // namespace
