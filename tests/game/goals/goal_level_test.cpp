// The goal tracker beside the real level run of an endless scene: the mission display opened at the
// level's start, streaks closed by the level run paying their coins, goals completed by kills and
// shown on the HUD, the goal coins on the level's result, and the pause stopping the level clock.
#include "enemies/Enemy.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "goal_fixture.h"
#include "level/LevelManager.h"

using namespace engine;
using goal_test::Catalogue;
using goal_test::LevelGoalDB;

namespace {

constexpr float kStep = 1.0f / 16.0f;

class EndlessGoals : public goal_test::GoalScene {
 protected:
  /// The endless scene of the fixtures with this catalogue; its first frame has run.
  void OpenEndless(std::shared_ptr<LevelGoalDB> db) {
    LevelGoalDB::set_instance(std::move(db));
    host.SceneFromText(goal_test::ReadFile(std::string(GAME_TEST_DIR) + "/game/goals/fixtures/endless_goals.json"),
                       "endless_goals.json");
    host.Step(1, kStep);
    lm = LevelManager::Instance();
    tracker = LevelGoalManager::Instance();
    hud = GameObject::Find("MainCanvas/HUD/Mission")->GetComponent<MissionItem>();
  }
  void Kill(int n) {
    for (int i = 0; i < n; ++i) links::EnemyDestroy();  // as each enemy's death does
  }
  LevelManager* lm = nullptr;
  MissionItem* hud = nullptr;
};

TEST_F(EndlessGoals, KillsAndTheirStreakCompleteTheGoalOnTheHudAndPayTheLevel) {
  OpenEndless(Catalogue({"streak_3,三连如电,三息之内连斩三敌,单局连杀,,,40,3",
                         "streak3_1,三连成势,累计一次三连杀,累计3连杀,,,25,1",
                         "far,万人敌,累计斩敌一万,累计杀敌数,,,500,10000"}));
  ASSERT_TRUE(LevelManager::Present());
  ASSERT_NE(tracker, nullptr);
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(lm->missionIndex, 0);
  EXPECT_EQ(hud->Title->text(), "三连如电");
  EXPECT_FALSE(hud->isFinish);
  const int coins = record().coins;

  Kill(3);  // one streak of three
  host.Step(1, kStep);
  EXPECT_EQ(tracker->killsChainNow, 3);
  EXPECT_TRUE(goals()[0].completed);
  EXPECT_TRUE(hud->isFinish);
  EXPECT_EQ(hud->Title->text(), "三连如电");
  EXPECT_EQ(lm->killMission, 40);
  EXPECT_EQ(record().coins, coins + 40);

  // Three seconds without a kill close the streak: its coins, the lifetime counter and with it the
  // second goal, which pops up.
  host.Step(48, kStep);
  EXPECT_TRUE(lm->isKillCountFinish);
  EXPECT_EQ(lm->killDouble, 3);
  EXPECT_EQ(record().streak3Times, 1);
  host.Step(1, kStep);
  EXPECT_TRUE(goals()[1].completed);
  EXPECT_EQ(lm->killMission, 65);
  EXPECT_EQ(record().coins, coins + 40 + 3 + 25);
  EXPECT_EQ(GameObject::Find("MainCanvas/HUD/MissionList")->transform()->childCount(), 1);
  EXPECT_EQ(lm->missionIndex, 0);
  EXPECT_EQ(SavedFile()["finishedAchievement"], nlohmann::json::parse("[0, 1]"));
  EXPECT_EQ(reported.front(), "streak_3");
}

TEST_F(EndlessGoals, ThePausePanelStopsTheLevelClock) {
  OpenEndless(Catalogue({"survive_10,十息,坚持十秒,单局存活时间,,,15,10"}));
  host.Step(80, kStep);  // 5 s of play
  const float before = tracker->time;
  lm->PauseGamePanelShow(true);
  host.Step(160, kStep);  // 10 s behind the pause panel
  EXPECT_FLOAT_EQ(tracker->time, before);
  EXPECT_FALSE(goals()[0].completed);
  lm->PauseGamePanelShow(false);
  ASSERT_TRUE(host.StepUntil([&] { return goals()[0].completed; }, 200, kStep));
  EXPECT_FLOAT_EQ(tracker->time, 10.0f);
  EXPECT_EQ(lm->killMission, 15);
}

}  // namespace
