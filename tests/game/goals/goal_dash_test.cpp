// What a real dash in the arena tells the goal tracker: the enemies it struck with their kinds, the
// score rule, full dashes and wall bounces.
#include "game/combat/dash_fixture.h"
#include "level/LevelGoalManager.h"
#include "save/SaveLoadManager.h"

using namespace engine;
using dash_test::DashArena;
using dash_test::StrikeDummy;

namespace {

class GoalDashTest : public DashArena {
 protected:
  void SetUp() override {
    DashArena::SetUp();
    SaveLoadManager::currentData = PlayerData();
    tracker = GameObject::Create("LevelGoalManager")->AddComponent<LevelGoalManager>();
    host.Step(1);
  }
  /// A gathering of `T` seconds released along `aimDir` (the gathering itself is the controller's).
  void Dash(float T, Vector2 aimDir, float previewMana) {
    player->state = CharacterState::In;
    player->inAccumulatedTime = T;
    player->direction = aimDir;
    player->previewMana = previewMana;
    player->InputUp();
    ASSERT_TRUE(FinishDash());
  }
  LevelGoalManager* tracker = nullptr;
};

TEST_F(GoalDashTest, AFullDashThroughFourEnemiesScoresEightAndCountsEachKind) {
  const int kinds[] = {1, 2, 3, 5};
  float x = 1.5f;
  for (int k : kinds) {
    AddEnemy({x, 0})->enemyType = k;
    x += 1.5f;
  }
  Dash(2.0f, {1, 0}, 0.0f);
  const PlayerData& d = SaveLoadManager::currentData;
  EXPECT_EQ(tracker->highestKillStreak, 4);
  EXPECT_EQ(tracker->killAmount, 4);
  EXPECT_EQ(tracker->score, 8);
  EXPECT_EQ(tracker->ultTimes, 1);
  EXPECT_EQ(tracker->bounceTime, 0);
  EXPECT_EQ(d.totalUltTimes, 1);
  EXPECT_EQ(d.totalEnemyKills, 4);
  EXPECT_EQ(d.coins, 4);
  EXPECT_EQ(tracker->DaoKillTimes, 1);
  EXPECT_EQ(tracker->QiangKillTimes, 1);
  EXPECT_EQ(tracker->GongKillTimes, 1);
  EXPECT_EQ(tracker->DunKillTimes, 0);
  EXPECT_EQ(tracker->RenzheKillTimes, 1);
  EXPECT_EQ(d.RenzheKillTimes, 1);
}

TEST_F(GoalDashTest, ABouncingDashThroughOneEnemyScoresOneAndCountsTheBounce) {
  Wall({4.5f, 0}, {1, 40});         // face at x = 4
  AddEnemy({2, 0})->enemyType = 4;  // crossed on the way out and back: one enemy
  Dash(2.0f, {1, 0}, 20.0f);
  EXPECT_EQ(tracker->bounceTime, 1);
  EXPECT_EQ(tracker->score, 1);
  EXPECT_EQ(tracker->killAmount, 1);
  EXPECT_EQ(tracker->DunKillTimes, 1);
  EXPECT_EQ(SaveLoadManager::currentData.DunKillTimes, 1);
}

TEST_F(GoalDashTest, ADashThatStrikesNothingReportsNoKills) {
  Dash(2.0f, {0, 1}, 0.0f);
  EXPECT_EQ(tracker->killAmount, 0);
  EXPECT_EQ(tracker->score, 0);
  EXPECT_EQ(tracker->ultTimes, 0);  // a full dash counts only when it marked an enemy
}

}  // namespace
