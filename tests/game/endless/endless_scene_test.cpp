// The endless level as shipped (content/scenes/Endless.json), loaded by name: its wiring (the enemy
// factory and its spawn points, the endless flag, the mission display and its pop-ups, the panels),
// a minute of play by the autoplay bot in this process, and the real game binary run headless with
// --autoplay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "combat/CharacterController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyFactory.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "EndlessFixture.h"
#include "harness/TestHost.h"
#include "level/LevelGoalDB.h"
#include "level/LevelManager.h"
#include "level/MissionItem.h"
#include "level/PanelShow.h"
#include "save/SaveLoadManager.h"
#include "util/AutoPlay.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Transform;
using quorvel::scripts::contentDB::LevelGoalDB;

namespace {

/// The room's inner half-extents: every spawn point lies inside the walls.
constexpr float kHalfWidth = 16.0f, kHalfHeight = 9.0f;

class EndlessScene : public EndlessFixture {
 protected:
  void SetUp() override {
    OpenEndless("endless_scene");
    factory =
        engine::FindObjectsOfType<EnemyFactory>().empty() ? nullptr : engine::FindObjectsOfType<EnemyFactory>().front();
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(CharacterController::Instance(), nullptr);
  }

  int CompletedGoals() const {
    int n = 0;
    for (const LevelGoal& g : LevelGoalDB::instance()->levelGoals) n += g.completed ? 1 : 0;
    return n;
  }

  EnemyFactory* factory = nullptr;
};

TEST_F(EndlessScene, TheFactorySpawnsIntoTheLevelsContainerFromPointsInsideTheRoom) {
  EXPECT_TRUE(level->isEndless);
  ASSERT_TRUE(level->enemyList);
  EXPECT_EQ(level->enemyList->gameObject()->name, "Enemies");
  EXPECT_EQ(level->enemyList->childCount(), 0) << "the arena starts empty; the factory brings everyone";
  EXPECT_EQ(factory->enemyList.get(), level->enemyList.get()) << "taken from the level run at start";

  // Every kind, in the order of their type digits, the first one unlocked from the start.
  ASSERT_EQ(factory->enemyPrfabs.size(), 5u);
  for (const auto& t : factory->enemyPrfabs) EXPECT_TRUE(t);
  EXPECT_GE(factory->enemyTypeNumber, 1);
  EXPECT_GT(factory->enemyProdueceMaxNumber, factory->enemyProdueceNumber) << "the batches grow";
  EXPECT_GT(factory->enemyMaxNumber, factory->enemyProdueceMaxNumber);
  EXPECT_GT(factory->enemyTime, 0.0f);
  EXPECT_GT(factory->enemyUnlockTime, factory->enemyTime);

  ASSERT_GE(factory->enemyPositions.size(), 4u);
  for (const auto& p : factory->enemyPositions) {
    ASSERT_TRUE(p);
    const engine::Vector3 at = p->position();
    EXPECT_LT(std::abs(at.x), kHalfWidth - 1.0f) << p->gameObject()->name;
    EXPECT_LT(std::abs(at.y), kHalfHeight - 1.0f) << p->gameObject()->name;
  }

  // The walls the dash banks off are on the wall layer; the soldiers walk a navigation surface.
  GameObject* walls = GameObject::Find("Walls");
  ASSERT_NE(walls, nullptr);
  ASSERT_GT(walls->transform()->childCount(), 4);
  for (int i = 0; i < walls->transform()->childCount(); ++i)
    EXPECT_EQ(walls->transform()->GetChild(i)->gameObject()->layer(), 8);
  EXPECT_EQ(engine::FindObjectsOfType<engine::NavMeshSurface>().size(), 1u);

  // The first batch comes 1 s in, at the spawn points, and pursues from anywhere.
  host.Step(60);
  ASSERT_EQ(level->enemyList->childCount(), 2);
  for (int i = 0; i < 2; ++i) {
    Enemy* e = level->enemyList->GetChild(i)->GetComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->enemyType, 1) << "only the first kind is unlocked yet";
    EXPECT_FLOAT_EQ(e->pursuitDistance, 100.0f);
  }
  EXPECT_EQ(factory->enemyProdueceNumber, 3);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(EndlessScene, TheHudShowsTheFirstOpenGoalAndThePanelsStartHidden) {
  ASSERT_EQ(level->endlessLevelMission.size(), 1u);
  MissionItem* item = level->endlessLevelMission[0].get();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->gameObject()->activeInHierarchy());
  const LevelGoal& shown = LevelGoalDB::instance()->levelGoals.at(level->missionIndex);
  EXPECT_FALSE(shown.completed) << "a fresh record: the first open goal";
  ASSERT_TRUE(item->Title);
  EXPECT_EQ(item->Title->text(), shown.name);

  ASSERT_TRUE(level->missionList);
  ASSERT_TRUE(level->missionPrefab);
  EXPECT_EQ(level->missionList->childCount(), 0) << "no pop-up before a goal is met";

  for (const auto* panel :
       {&level->diedPanel, &level->succeedPanel, &level->endlessLevelPanel, &level->pauseGamePanel}) {
    ASSERT_TRUE(*panel);
    EXPECT_FALSE((*panel)->activeSelf()) << (*panel)->name;
    EXPECT_NE((*panel)->GetComponent<PanelShow>(), nullptr) << (*panel)->name;
  }
  // The endless failure panel is the result with the coin breakdown and the new-record badge.
  PanelShow* result = level->diedPanel->GetComponent<PanelShow>();
  EXPECT_TRUE(result->moneyItemText);
  EXPECT_TRUE(result->killEnemyOnceMaxText);
  EXPECT_TRUE(level->newScore);
  EXPECT_TRUE(level->uiPanel->activeSelf());
}

TEST_F(EndlessScene, AMinuteOfAutoplayKillsCompletesGoalsAndPaysWithoutAnError) {
  util::AutoPlay bot(5);
  CharacterController* player = CharacterController::Instance();
  int frames = 0;
  // The game's own frame order: the input frame opens, the bot feeds it, then the frame runs.
  for (; frames < 3600 && !player->isDied; ++frames) {
    engine::Input::BeginFrame();
    bot.Step();
    engine::Engine::Frame(1.0f / 60.0f, false);
  }
  EXPECT_GT(level->killTotal, 0) << frames << " frames: " << bot.Dump().dump();
  EXPECT_GT(factory->enemyProdueceNumber, 2) << "batches came and grew";
  EXPECT_GT(CompletedGoals(), 0);
  EXPECT_GT(SaveLoadManager::currentData.coins, 0);

  // A swordsman still standing after the minute ends the run the way his death would; a fallen one
  // fails the level two seconds after his fall. The panel takes the run's figures as it opens.
  if (!player->isDied) level->LevelFail();
  ASSERT_TRUE(host.StepUntil([&] { return level->diedPanel->activeSelf(); }, 60 * 3));
  std::string expected = "-杀敌 " + std::to_string(level->killTotal);
  if (level->killDouble != 0) expected += "\n-连杀 " + std::to_string(level->killDouble);
  if (level->killMission != 0) expected += "\n-成就 " + std::to_string(level->killMission);
  const int kills = level->killTotal;
  // Four seconds into its fade it shows the run and the coin breakdown.
  host.Step(60 * 5);
  PanelShow* result = level->diedPanel->GetComponent<PanelShow>();
  EXPECT_EQ(result->moneyItemText->text(), expected);
  EXPECT_EQ(result->killEnemyCountText->text(), std::to_string(kills));
  EXPECT_EQ(result->moneyText->text(), std::to_string(SaveLoadManager::currentData.coins - level->startCoins));
  EXPECT_GT(level->killMission, 0) << "completed goals pay into the level's goal coins";
  EXPECT_TRUE(level->newScore->activeSelf()) << "the scene's leaderboard marks the first run as a record";
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(EndlessScene, TheGameBinaryPlaysItByNameWithAutoplay) {
  const fs::path dump = dir / "dump.json", log = dir / "game.log";
  std::ostringstream cmd;
  cmd << "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" << GAME_BINARY
      << "' --headless --scene Endless --autoplay --frames 3600 --seed 2 --dump-state '" << dump.string()
      << "' --data-dir '" << (dir / "data").string() << "' --log '" << log.string() << "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();

  const std::string logText = testing_host::ReadFile(log);
  EXPECT_FALSE(logText.empty());
  EXPECT_EQ(logText.find("[error]"), std::string::npos) << logText;

  std::ifstream in(dump);
  ASSERT_TRUE(in);
  const engine::Json d = engine::Json::parse(in);
  EXPECT_EQ(d["scene"]["name"], "Endless");
  EXPECT_TRUE(d["level"]["isEndless"].get<bool>());
  EXPECT_GT(d["level"]["killTotal"].get<int>(), 0);
  int completed = 0;
  for (const auto& g : d["goals"]["catalogue"]) completed += g["completed"].get<bool>() ? 1 : 0;
  EXPECT_GT(completed, 0);
  EXPECT_GT(d["save"]["record"]["coins"].get<int>(), 0);
}

}  // namespace
