// Hold-free aiming in both schemes: a press starts the gathering and its release leaves it on; the next
// press releases it, or cancels when it lands on the swordsman or comes from the right button. On the
// stick a swipe aims, the aim outlives the lift, and the next tap dashes along it.
#include <cmath>

#include "InputArena.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "harness/FakeLinks.h"

using engine::Vector2;

namespace {

class HoldFreeInput : public input_test::InputArena {
 protected:
  void SetUp() override {
    InputArena::SetUp();
    assists.holdFreeAim = true;
    assists.Install();
  }
  /// A press and its release on the next frame.
  void Tap(Vector2 s) {
    Down(s);
    Up(s);
  }
  /// Back to rest at the origin with full mana, the cooldown passed.
  void Rest() {
    ASSERT_TRUE(host.StepUntil([&] { return cc->state == CharacterState::Idle; }, 600));
    cc->mana = cc->previewMana = 100.0f;
    cc->transform()->set_position({0, 0, 0});
    Run(1.2f);
  }
  links::FakeAssists assists;
};

TEST_F(HoldFreeInput, TheNextPressReleasesOrCancelsByWhereAndHowItComes) {
  enum class How { TapAway, TapOnHim, RightClick };
  struct Case {
    const char* what;
    How how;
    bool dashes;
  };
  const Case cases[] = {
      {"a tap away from him dashes", How::TapAway, true},
      {"a tap on the swordsman cancels", How::TapOnHim, false},
      {"a right click cancels", How::RightClick, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Move(ScreenOf({4, 0}));
    Tap(ScreenOf({4, 0}));
    ASSERT_EQ(cc->state, CharacterState::In);
    Run(1.0f);
    EXPECT_EQ(cc->state, CharacterState::In) << "the lift of the first press leaves the gathering on";
    switch (c.how) {
      case How::TapAway: Tap(ScreenOf({4, 0})); break;
      case How::TapOnHim: Tap(ScreenOf({0.5f, 0.3f})); break;
      case How::RightClick:
        // the host feeds the left button only: the right one is fed within the frame itself
        for (bool pressed : {true, false}) {
          engine::Input::BeginFrame();
          engine::Input::FeedMouseButton(1, pressed, ScreenOf({4, 0}));
          engine::Engine::Frame(1.0f / 60.0f, false);
        }
        break;
    }
    Run(0.1f);
    if (c.dashes) {
      EXPECT_NE(cc->state, CharacterState::In);
    } else {
      EXPECT_EQ(cc->state, CharacterState::Idle);
      EXPECT_EQ(cc->transform()->position(), (engine::Vector3{0, 0, 0})) << "no dash";
    }
    Rest();
  }
}

TEST_F(HoldFreeInput, OnTheStickASwipeAimsAndTheNextTapDashesAlongIt) {
  Tap(StickAt({0, 0}));
  ASSERT_EQ(cc->state, CharacterState::In) << "a tap on the stick starts the gathering";
  Down(StickAt({0, 0}));
  Move(StickAt({0.9f, 0}));
  Up(StickAt({0.9f, 0}));
  EXPECT_EQ(cc->state, CharacterState::In) << "a swipe aims without dashing";
  Run(0.8f);
  EXPECT_GT(cc->direction.x, 0.5f) << "the aim outlives the lift";
  EXPECT_NEAR(cc->direction.y, 0.0f, 0.05f);
  Tap(StickAt({0, 0}));
  EXPECT_EQ(cc->state, CharacterState::Out);
  ASSERT_TRUE(host.StepUntil([&] { return cc->state != CharacterState::Out; }, 600));
  EXPECT_GT(cc->transform()->position().x, 1.0f) << "the dash went the swiped way";
  EXPECT_NEAR(cc->transform()->position().y, 0.0f, 0.1f);
  Rest();

  Tap(StickAt({0, 0}));
  ASSERT_EQ(cc->state, CharacterState::In);
  Run(0.5f);
  Tap(StickAt({0, 0}));
  EXPECT_EQ(cc->state, CharacterState::Idle) << "a tap with no aim set cancels";
  EXPECT_EQ(cc->transform()->position(), (engine::Vector3{0, 0, 0}));
}

}  // namespace
