// Mouse play through PCControl: the left button gathers, the aim is the pointer's offset from the
// swordsman, and the release dashes unless it comes close to him after a long gather.
#include <cmath>

#include "InputArena.h"
#include "common/TimeManager.h"

using engine::Vector2;

namespace {

using Mouse = input_test::InputArena;

TEST_F(Mouse, AimIsThePointerOffsetAndAPressInIdleStartsGathering) {
  Move(ScreenOf({3, 1}));
  EXPECT_EQ(cc->direction, cc->mouse - cc->playerPos);
  EXPECT_NEAR(cc->direction.x, 3.0f, 0.02f);
  EXPECT_NEAR(cc->direction.y, 1.0f, 0.02f);
  ASSERT_EQ(cc->state, CharacterState::Idle);

  Down(ScreenOf({3, 1}));
  EXPECT_EQ(cc->state, CharacterState::In);
  EXPECT_TRUE(cc->isHoldCursor);
  Run(0.3f);
  EXPECT_EQ(cc->state, CharacterState::In) << "holding keeps gathering";
  EXPECT_GT(cc->inAccumulatedTime, 0.25f);
  // The camera pulls toward the aim while gathering; the aim follows the world point under the pointer.
  EXPECT_EQ(cc->direction, cc->mouse - cc->playerPos);
}

TEST_F(Mouse, ReleaseDashesOrCancelsByDistanceAndGatheredTime) {
  struct Case {
    const char* what;
    float gathered;     // inAccumulatedTime when the release is seen
    Vector2 releaseAt;  // world; the swordsman stands at the origin, releaseRange is 2
    CharacterState after;
  };
  const Case cases[] = {
      {"long gather, released near: cancel", 0.9f, {0.5f, 0.5f}, CharacterState::Idle},
      {"just over 0.5 s, near: cancel", std::nextafter(0.5f, 1.0f), {1, 0}, CharacterState::Idle},
      {"exactly 0.5 s, near: dash", 0.5f, {1, 0}, CharacterState::Out},
      {"a quick click near: short dash", 0.2f, {0.5f, 0}, CharacterState::Out},
      {"long gather, released far: dash", 0.9f, {3, 0}, CharacterState::Out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Move(ScreenOf(c.releaseAt));
    Down(ScreenOf(c.releaseAt));
    ASSERT_EQ(cc->state, CharacterState::In);
    Run(0.1f);
    // Stall the gathering at the case's time: with the preview spent, the controller adds nothing more.
    cc->inAccumulatedTime = c.gathered;
    cc->previewMana = -1.0f;
    Up(ScreenOf(c.releaseAt));
    EXPECT_EQ(cc->state, c.after);
    EXPECT_FALSE(cc->isHoldCursor);
    // Back to rest before the next case: the dash (or the cancel) ends and the cooldown passes.
    ASSERT_TRUE(host.StepUntil([&] { return cc->state == CharacterState::Idle; }, 600));
    cc->mana = cc->previewMana = 100.0f;
    cc->transform()->set_position({0, 0, 0});
    Run(1.2f);
  }
}

TEST_F(Mouse, ARealLongGatherReleasedOnTheSwordsmanCancelsAndAShortOneDashes) {
  Down(ScreenOf({0.3f, 0}));
  Run(1.0f);
  ASSERT_GT(cc->inAccumulatedTime, 0.5f);
  Up(ScreenOf(cc->playerPos + Vector2{0.3f, 0}));
  EXPECT_EQ(cc->state, CharacterState::Idle);
  EXPECT_FLOAT_EQ(cc->inAccumulatedTime, 0.0f);
  EXPECT_FLOAT_EQ(cc->previewMana, cc->mana);

  Run(1.1f);  // the cooldown counts from the press
  Down(ScreenOf({0.3f, 0}));
  Run(0.2f);
  Up(ScreenOf(cc->playerPos + Vector2{0.3f, 0}));
  EXPECT_EQ(cc->state, CharacterState::Out) << "a quick click near the swordsman still dashes";
}

TEST_F(Mouse, PressesOutsideIdleDoNotStartAGathering) {
  for (CharacterState s : {CharacterState::Tired, CharacterState::Out}) {
    cc->state = s;
    cc->dashTiredTimeRemained = 100.0f;
    const float lastIn = cc->lastInTime;
    Down(ScreenOf({2, 0}));
    EXPECT_EQ(cc->state, s);
    EXPECT_EQ(cc->lastInTime, lastIn);
    Up(ScreenOf({2, 0}));
    EXPECT_EQ(cc->state, s);
  }
  cc->state = CharacterState::Idle;

  Down(ScreenOf({2, 0}));
  ASSERT_EQ(cc->state, CharacterState::In);
  Run(0.3f);
  const float gathered = cc->inAccumulatedTime;
  const float lastIn = cc->lastInTime;
  // A second press while gathering (another button-down without an up between) changes nothing.
  Run(1.0f);
  Down(ScreenOf({2, 0}));
  EXPECT_EQ(cc->state, CharacterState::In);
  EXPECT_EQ(cc->lastInTime, lastIn);
  EXPECT_GT(cc->inAccumulatedTime, gathered);
}

TEST_F(Mouse, ADisabledControllerIgnoresThePointer) {
  Move(ScreenOf({2, 2}));
  const Vector2 aim = cc->direction;
  cc->set_enabled(false);
  Move(ScreenOf({-3, 1}));
  EXPECT_EQ(cc->direction, aim) << "the aim is no longer updated";
  Down(ScreenOf({-3, 1}));
  EXPECT_EQ(cc->state, CharacterState::Idle);
  Up(ScreenOf({-3, 1}));

  cc->set_enabled(true);
  Down(ScreenOf({-3, 1}));
  ASSERT_EQ(cc->state, CharacterState::In);
  cc->set_enabled(false);
  Up(ScreenOf({-3, 1}));
  EXPECT_EQ(cc->state, CharacterState::In) << "nor is the release seen";
}

TEST_F(Mouse, ReleaseDuringAForcedDashEndsIt) {
  Down(ScreenOf({2, 0}));
  cc->state = CharacterState::ForceOut;
  Run(0.2f);
  EXPECT_FALSE(cc->forceOutEnd) << "held";
  Up(ScreenOf({2, 0}));
  EXPECT_TRUE(cc->forceOutEnd);
}

TEST_F(Mouse, APressTheJoystickTookIsNotTheMouseSchemes) {
  Down(StickAt({0, 0}));
  ASSERT_EQ(cc->state, CharacterState::In) << "the joystick started the gathering";
  const Vector2 aim = cc->direction;
  Run(0.6f);
  EXPECT_EQ(cc->state, CharacterState::In) << "the mouse scheme does not read the held stick as a release";
  EXPECT_EQ(cc->direction, aim) << "nor the finger on the stick as the aim";
  Move(StickAt({0.8f, 0}));
  EXPECT_NEAR(cc->direction.x, 0.8f, 1e-3f);
  Up(StickAt({0.8f, 0}));
  EXPECT_EQ(cc->state, CharacterState::Out);
}

}  // namespace
