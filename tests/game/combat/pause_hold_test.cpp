// The level's pause against the swordsman's own uses of the clocks: a dash whose real-time finish
// runs out under the pause, and a hit stop that ends under it. The pause is what the level does:
// every clock to 0 and the paused mark on the time manager; the resume lifts both.
#include <memory>

#include "dash_fixture.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/HitStopFeedback.h"

using namespace engine;
using dash_test::DashArena;

namespace {

class PauseHold : public DashArena {
 protected:
  void SetUp() override {
    DashArena::SetUp();
    host.Step(1);
  }
  void TearDown() override {
    Time::timeScale = 1;
    DashArena::TearDown();
  }
  static void Pause() {
    TimeManager::SetAll(0);
    TimeManager::SetPaused(true);
  }
  static void Resume() {
    TimeManager::SetPaused(false);
    TimeManager::SetAll(1);
  }
  void ExpectAllStopped() const {
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(tm->playerTimeScale, 0.0f);
    EXPECT_EQ(tm->enemyTimeScale, 0.0f);
  }
};

TEST_F(PauseHold, ADashWhoseFinishRunsOutUnderThePauseLeavesTheGamePaused) {
  AddEnemy({2, 0});
  AddEnemy({4, 0.3f});
  player->timeScaleByEnemyCount = AnimationCurve::Constant(0, 10, 0.5f);
  player->state = CharacterState::In;
  player->inAccumulatedTime = 2.0f;  // a full dash: its finish waits on real time
  player->direction = {1, 0};
  player->previewMana = 0.0f;
  player->InputUp();
  // The path is spent; what is left of the dash (its finish waits, the report) counts real time.
  ASSERT_TRUE(host.StepUntil([&] { return player->remainedDistance <= 0.0f; }, 600));
  ASSERT_EQ(player->state, CharacterState::Out);
  Pause();
  host.Step(90);
  EXPECT_EQ(player->state, CharacterState::Tired) << "the dash is over";
  ExpectAllStopped();
  const float tired = player->dashTiredTimeRemained;
  host.Step(60);
  EXPECT_FLOAT_EQ(player->dashTiredTimeRemained, tired) << "the player clock stands";

  Resume();
  EXPECT_EQ(Time::timeScale, 1.0f);
  ASSERT_TRUE(host.StepUntil([&] { return player->state == CharacterState::Idle; }, 200));
}

// A hit stop ends on the scale in force at its end: a pause taken while it froze keeps everything
// stopped, a resume within it lets the game run on, a bullet-time scale set within it is kept.
TEST_F(PauseHold, AHitStopEndsOnTheScaleInForceAtItsEnd) {
  struct Case {
    const char* what;
    void (*during)();
    float expected;
  };
  const Case cases[] = {
      {"paused during the freeze", [] { Pause(); }, 0.0f},
      {"paused and resumed during it", [] { Pause(), Resume(); }, 1.0f},
      {"bullet time set during it", [] { TimeManager::SetAll(0.6f); }, 0.6f},
      {"nothing during it", [] {}, 1.0f},
  };
  auto* fx = GameObject::Create("FX")->AddComponent<FeedbackPlayer>();
  auto stop = std::make_unique<HitStopFeedback>();
  stop->freezeDuration = 0.1f;
  fx->feedbacks().push_back(std::move(stop));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Resume();
    fx->PlayFeedbacks();
    ASSERT_EQ(Time::timeScale, 0.0f);
    host.Step(2);
    c.during();
    host.Step(20);  // well past the freeze
    EXPECT_FLOAT_EQ(Time::timeScale, c.expected);
  }
  Resume();
}

}  // namespace
