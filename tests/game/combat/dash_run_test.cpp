// The dash run in the arena: its length and opening speed by breath, the marks and the strikes that
// replay them, the goal reports, the finish's clocks, the mana refund and the states it leaves.
#include <algorithm>
#include <cmath>

#include "dash_fixture.h"
#include "engine/core/Log.h"

using namespace engine;
using dash_test::DashArena;
using dash_test::StrikeDummy;

namespace {

/// What the level's goal tracker would have been told.
struct GoalReports {
  int bounces = 0;
  int ults = 0;
  std::vector<int> killCounts;
  std::vector<std::vector<Enemy*>> killLists;
  float unscaledAtKillReport = -1;
  float engineScaleAtKillReport = -1;
  float playerScaleAtKillReport = -1;
  links::FakeGoalTracker tracker;
  void Install(TimeManager* tm) {
    tracker.Install();
    tracker.bounce = [this] { ++bounces; };
    tracker.useUlt = [this] { ++ults; };
    tracker.killEnemyCount = [this, tm](int n, const std::vector<Enemy*>& e) {
      killCounts.push_back(n);
      killLists.push_back(e);
      unscaledAtKillReport = Time::unscaledTime;
      engineScaleAtKillReport = Time::timeScale;
      playerScaleAtKillReport = tm->playerTimeScale;
    };
  }
};

class DashTest : public DashArena {
 protected:
  void SetUp() override {
    DashArena::SetUp();
    reports.Install(tm);
    host.Step(1);
  }
  /// Puts the player straight into a gathering of `T` seconds (the gathering's own frames are
  /// tested elsewhere) and releases it.
  void ReleaseWith(float T, Vector2 aimDir, float previewMana) {
    player->state = CharacterState::In;
    player->inAccumulatedTime = T;
    player->direction = aimDir;
    player->previewMana = previewMana;
    player->InputUp();
  }
  /// Steps until every enemy has taken as many strikes as it was marked.
  void AwaitStrikes(int frames = 600) {
    host.StepUntil(
        [&] {
          for (StrikeDummy* e : enemies) {
            auto marks = std::count_if(player->enemyMarked.begin(), player->enemyMarked.end(),
                                       [e](const Ref<Enemy>& r) { return r.get() == e; });
            if (static_cast<long>(e->strikeTimes.size()) < marks) return false;
          }
          return true;
        },
        frames);
  }
  GoalReports reports;
};

TEST_F(DashTest, LengthAndOpeningSpeedByBreath) {
  // Base speed: short below th (strictly), charged from th; ratio = max(T, th) / 2; k starts at 2.
  struct Case {
    const char* name;
    float T;
    float length;
    float openingSpeed;
  } cases[] = {
      {"tap", 0.2f, 1.0f, 12 * 0.25f * 4},
      {"exactly th: short path at the charged speed", 0.5f, 1.0f, 5 * 0.25f * 4},
      {"charged one second", 1.0f, 4.0f, 5 * 0.5f * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playerObj->transform()->set_position({0, 0, 0});
    host.Step(1);
    ReleaseWith(c.T, {0, 1}, 100);
    ASSERT_EQ(player->state, CharacterState::Out);
    host.Step(1);
    EXPECT_NEAR(PlayerXY().y, c.openingSpeed * tm->playerTimeDelta, 1e-4f);
    ASSERT_TRUE(FinishDash());
    EXPECT_NEAR(PlayerXY().x, 0.0f, 1e-5f);
    EXPECT_NEAR(PlayerXY().y, c.length, 1e-5f);
    EXPECT_EQ(player->inAccumulatedTime, 0.0f);
    EXPECT_TRUE(trigger->enabled());
  }
}

TEST_F(DashTest, TapDashesTheShortDistanceAndStrikesNothing) {
  StrikeDummy* e = AddEnemy({0, 0.8f});
  PassCooldown();
  player->direction = {0, 1};
  player->InputDown();
  host.Step(1);
  player->InputUp();
  // Under 0.5 s InputUp leaves the state alone; the routine it starts sets Out at once.
  EXPECT_EQ(player->state, CharacterState::Out);
  ASSERT_TRUE(FinishDash());
  EXPECT_EQ(player->state, CharacterState::Idle);
  EXPECT_NEAR(PlayerXY().y, player->shortDashDistance, 1e-5f);
  // The short dash's cost, no refund.
  EXPECT_NEAR(player->mana, 100 - player->shortDashManaCost, 1e-4f);
  host.Step(30);
  EXPECT_TRUE(e->strikeTimes.empty());
  EXPECT_TRUE(reports.killCounts.empty());
}

TEST_F(DashTest, FullDashThroughThreeEnemiesStrikesEachAfterItsCrossingDelay) {
  StrikeDummy* a = AddEnemy({2, 0});
  StrikeDummy* b = AddEnemy({4, 0.3f});
  StrikeDummy* c = AddEnemy({6, -0.3f});
  ReleaseWith(2.0f, {1, 0}, 0.0f);  // a full charge spends the whole preview
  ASSERT_TRUE(FinishDash());
  EXPECT_NEAR(PlayerXY().x, 8.0f, 1e-5f);

  ASSERT_EQ(player->enemyMarked.size(), 3u);
  EXPECT_EQ(player->enemyMarked[0].get(), a);
  EXPECT_EQ(player->enemyMarked[1].get(), b);
  EXPECT_EQ(player->enemyMarked[2].get(), c);
  ASSERT_TRUE(std::is_sorted(player->enemyMarkedTime.begin(), player->enemyMarkedTime.end()));
  EXPECT_LT(player->enemyMarkedTime[0], player->enemyMarkedTime[2]);

  ASSERT_EQ(reports.killCounts.size(), 1u);
  EXPECT_EQ(reports.killCounts[0], 3);
  EXPECT_EQ(reports.killLists[0], (std::vector<Enemy*>{a, b, c}));
  EXPECT_EQ(reports.ults, 1);  // a full dash
  EXPECT_EQ(reports.bounces, 0);

  AwaitStrikes();
  // The strikes were scheduled just before the wait of (outTime - last mark), on real time; each
  // lands its crossing delay after that moment (within the frame that notices it).
  const float scheduled = reports.unscaledAtKillReport - (player->outTime - player->enemyMarkedTime.back());
  const float frame = 1.0f / 60.0f;
  for (size_t i = 0; i < 3; ++i) {
    auto* e = static_cast<StrikeDummy*>(player->enemyMarked[i].get());
    ASSERT_EQ(e->strikeTimes.size(), 1u) << i;
    EXPECT_EQ(e->strikeDamage[0], 3);
    EXPECT_GE(e->strikeTimes[0], scheduled + player->enemyMarkedTime[i] - 1e-3f) << i;
    EXPECT_LE(e->strikeTimes[0], scheduled + player->enemyMarkedTime[i] + frame + 1e-3f) << i;
    EXPECT_EQ(e->health, 0);
  }
  EXPECT_LE(a->strikeTimes[0], b->strikeTimes[0]);
  EXPECT_LE(b->strikeTimes[0], c->strikeTimes[0]);
}

TEST_F(DashTest, FullDashEndsTiredThenIdleOnThePlayerClock) {
  ReleaseWith(2.0f, {1, 0}, 0.0f);
  ASSERT_TRUE(FinishDash());
  EXPECT_EQ(player->state, CharacterState::Tired);
  EXPECT_FLOAT_EQ(player->dashTiredTimeRemained, player->fullDashTiredTime);
  const float start = tm->playerTime;
  // Presses are for Idle only; pointer input never calls InputDown here, and the state holds.
  ASSERT_TRUE(host.StepUntil([&] { return player->state == CharacterState::Idle; }, 200));
  EXPECT_NEAR(tm->playerTime - start, player->fullDashTiredTime, 1.0f / 60.0f + 1e-4f);
}

TEST_F(DashTest, EnemyCrossedOnTwoSegmentsIsStruckTwiceAndCountedOnce) {
  Wall({4.5f, 0}, {1, 40});  // face at x = 4
  StrikeDummy* e = AddEnemy({2, 0});
  // The finish's time scale follows the marks of the corners already passed: one here.
  player->timeScaleByEnemyCount = AnimationCurve::Linear(0, 1, 10, 0);
  ReleaseWith(2.0f, {1, 0}, 20.0f);
  ASSERT_TRUE(FinishDash());
  EXPECT_NEAR(PlayerXY().x, 3.999f - 4.0f, 2e-3f);
  EXPECT_EQ(reports.bounces, 1);

  ASSERT_EQ(player->enemyMarked.size(), 2u);
  EXPECT_EQ(player->enemyMarked[0].get(), e);
  EXPECT_EQ(player->enemyMarked[1].get(), e);
  ASSERT_EQ(reports.killCounts.size(), 1u);
  EXPECT_EQ(reports.killCounts[0], 1);
  EXPECT_EQ(reports.killLists[0], (std::vector<Enemy*>{e}));
  EXPECT_NEAR(reports.engineScaleAtKillReport, 0.9f, 1e-5f);
  EXPECT_NEAR(reports.playerScaleAtKillReport, 0.9f, 1e-5f);
  // Afterwards every clock is back to full speed.
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(tm->enemyTimeScale, 1.0f);

  AwaitStrikes();
  EXPECT_EQ(e->strikeTimes.size(), 2u);
  EXPECT_EQ(e->health, 3 - 6);
  // One distinct enemy refunds 5.
  EXPECT_NEAR(player->mana, 25.0f, 1e-4f);
}

TEST_F(DashTest, EnemiesFreezeForTheWholeDash) {
  ReleaseWith(1.0f, {1, 0}, 50.0f);
  host.Step(1);
  EXPECT_EQ(tm->enemyTimeScale, 0.0f);
  host.Step(1);
  EXPECT_EQ(tm->enemyTimeDelta, 0.0f);
  EXPECT_EQ(tm->playerTimeScale, 1.0f);
  ASSERT_TRUE(FinishDash());
  EXPECT_EQ(tm->enemyTimeScale, 1.0f);
}

TEST_F(DashTest, PathWithoutTwoPointsIsAbandonedAtNoCost) {
  player->shortDashDistance = 0.0f;  // a tap's real path has no length
  player->mana = 60;
  ReleaseWith(0.1f, {1, 0}, 55.0f);
  EXPECT_TRUE(host.log().Contains("射线检测出错", LogLevel::Error));
  EXPECT_EQ(player->state, CharacterState::Idle);
  EXPECT_EQ(player->previewMana, 60.0f);
  // Nothing is left frozen or switched off.
  EXPECT_EQ(tm->enemyTimeScale, 1.0f);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_TRUE(trigger->enabled());
  EXPECT_NEAR(PlayerXY().x, 0.0f, 1e-6f);
}

TEST_F(DashTest, ADashThatCannotPlanGivesUpWithoutFreezingAnything) {
  player->arrow = nullptr;  // the real plan refuses on its last segment
  player->mana = 80;
  ReleaseWith(1.0f, {1, 0}, 30.0f);
  EXPECT_TRUE(host.log().Contains("Player 预制体需要arrow引用 ", LogLevel::Error));
  EXPECT_EQ(player->state, CharacterState::Idle);
  EXPECT_EQ(player->previewMana, 80.0f);
  EXPECT_EQ(tm->enemyTimeScale, 1.0f);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_TRUE(trigger->enabled());
  host.Step(5);
  EXPECT_NEAR(PlayerXY().x, 0.0f, 1e-6f);
}

TEST_F(DashTest, LastCornerLogsWhenACutShortPathReachesIt) {
  // Wedged real plan: the walk stops at its first contact, so the path ends short of its budget
  // and the dash runs onto its last corner with distance left.
  Wall({0, 0}, {4, 4});
  ReleaseWith(1.0f, {1, 0}, 50.0f);
  EXPECT_TRUE(host.log().Contains("出现卡墙情况", LogLevel::Warning));
  ASSERT_TRUE(FinishDash());
  EXPECT_TRUE(host.log().Contains("到达了最后一个点", LogLevel::Info));
  EXPECT_EQ(player->state, CharacterState::Idle);
}

class RefundTest : public DashTest, public ::testing::WithParamInterface<std::pair<int, float>> {};

TEST_P(RefundTest, ManaAfterTheDashByDistinctEnemiesStruck) {
  const auto [count, refund] = GetParam();
  for (int i = 0; i < count; ++i) AddEnemy({0.6f + 0.45f * static_cast<float>(i), (i % 2 ? 0.3f : -0.3f)}, 0.2f);
  player->mana = 50;
  ReleaseWith(1.0f, {1, 0}, 50.0f);  // four units of path, no cost beyond the gathering's
  ASSERT_TRUE(FinishDash());
  if (count > 0) {
    ASSERT_EQ(reports.killCounts.size(), 1u);
    EXPECT_EQ(reports.killCounts[0], count);
  } else {
    EXPECT_TRUE(reports.killCounts.empty());
  }
  const float expected = std::min(50.0f + refund, 100.0f);
  EXPECT_FLOAT_EQ(player->mana, expected);
  EXPECT_FLOAT_EQ(player->previewMana, expected);
  EXPECT_EQ(player->state, CharacterState::Idle);
}

// Five strikes refund nothing; six or more fill the bar.
INSTANTIATE_TEST_SUITE_P(Table, RefundTest,
                         ::testing::Values(std::pair{0, 0.0f}, std::pair{1, 5.0f}, std::pair{2, 15.0f},
                                           std::pair{3, 30.0f}, std::pair{4, 50.0f}, std::pair{5, 0.0f},
                                           std::pair{6, 100.0f}, std::pair{7, 100.0f}));

}  // namespace
