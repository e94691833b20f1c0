// Two fingers on the screen: the first one plays (it drives the pointer, on the world or on the stick);
// a second finger that lands while the first gathers neither starts, aims, dashes nor drops that
// gathering, wherever it lands, and whichever lifts first.
#include "InputArena.h"
#include "engine/platform/Input.h"

using engine::TouchPhase;
using engine::Vector2;

namespace {

class Touch : public input_test::InputArena {
 protected:
  /// A finger's touch, then one frame.
  void Finger(int id, TouchPhase phase, Vector2 at) {
    host.Touch(id, static_cast<int>(phase), at.x, at.y);
    host.Step();
  }
};

TEST_F(Touch, ASecondFingerLeavesTheFirstFingersGatheringAlone) {
  struct Case {
    const char* what;
    bool firstOnStick;  // the first finger gathers on the stick (pushed right), else on the world
    bool secondOnStick;  // the second lands on the stick's centre, else on the world
  };
  const Case cases[] = {
      {"world, then world", false, false},
      {"world, then the stick", false, true},
      {"stick, then world", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector2 first = c.firstOnStick ? StickAt({0, 0}) : ScreenOf({3, 1});
    const Vector2 second = c.secondOnStick ? StickAt({0, 0}) : ScreenOf({-3, -2});
    Finger(1, TouchPhase::Began, first);
    if (c.firstOnStick) {
      Finger(1, TouchPhase::Moved, StickAt({0.8f, 0}));
    }
    ASSERT_EQ(cc->state, CharacterState::In);
    const Vector2 aim = cc->direction;

    Finger(2, TouchPhase::Began, second);
    EXPECT_EQ(cc->state, CharacterState::In) << "the second finger started nothing";
    Finger(2, TouchPhase::Moved, second + Vector2{60, 30});
    // The camera's pull-back moves the world under the first finger a little; the second finger, a
    // screen away, would swing the aim round.
    EXPECT_NEAR(cc->direction.x, aim.x, 0.1f) << "nor moved the aim";
    EXPECT_NEAR(cc->direction.y, aim.y, 0.1f) << "nor moved the aim";
    Finger(2, TouchPhase::Ended, second + Vector2{60, 30});
    EXPECT_EQ(cc->state, CharacterState::In) << "its lift neither dashed nor dropped the gathering";

    Finger(1, TouchPhase::Ended, c.firstOnStick ? StickAt({0.8f, 0}) : first);
    EXPECT_EQ(cc->state, CharacterState::Out) << "the first finger's lift dashes";
    ASSERT_TRUE(host.StepUntil([&] { return cc->state == CharacterState::Idle; }, 600));
    cc->mana = cc->previewMana = 100.0f;
    cc->transform()->set_position({0, 0, 0});
    Run(1.0f);
  }
}

}  // namespace
