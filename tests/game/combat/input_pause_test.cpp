// Touch play under the level's pause: a press on the stick starts nothing, and a stick let go while
// paused drops the gathering instead of dashing, leaving every clock stopped.
#include "InputArena.h"
#include "common/TimeManager.h"
#include "engine/core/Time.h"

using engine::Time;

namespace {

class StickPaused : public input_test::InputArena {
 protected:
  void TearDown() override {
    TimeManager::SetPaused(false);
    TimeManager::SetAll(1);
  }
  static void Pause() {
    TimeManager::SetAll(0);
    TimeManager::SetPaused(true);
  }
};

TEST_F(StickPaused, ALetGoUnderThePauseDropsTheGatheringAndAPressStartsNone) {
  Down(StickAt({0, 0}));
  Move(StickAt({0.8f, 0}));
  ASSERT_EQ(cc->state, CharacterState::In);
  Run(1.0f);
  const engine::Vector3 at = cc->transform()->position();
  const float mana = cc->mana;
  Pause();
  Up(StickAt({0.8f, 0}));  // far beyond the cancel zone: running, this would dash
  Run(0.5f);
  EXPECT_EQ(cc->state, CharacterState::Idle);
  EXPECT_EQ(cc->transform()->position(), at);
  EXPECT_FLOAT_EQ(cc->previewMana, mana);
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_EQ(TimeManager::Instance()->playerTimeScale, 0.0f);

  Down(StickAt({0, 0}));
  EXPECT_EQ(cc->state, CharacterState::Idle) << "no gathering starts under the pause";
  Up(StickAt({0, 0}));
}

}  // namespace
