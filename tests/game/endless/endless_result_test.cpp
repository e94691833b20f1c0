// The endless result panel's coins: the figure shown, its breakdown and the saved record agree,
// also when the run ends with a kill streak still open (its window would run out only after the
// panel has opened) and whatever the goals pay as the run ends. The run is the shipped scene played
// by the autoplay bot through the real input path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "combat/CharacterController.h"
#include "common/Link.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "EndlessFixture.h"
#include "harness/TestHost.h"
#include "level/LevelGoalManager.h"
#include "level/LevelManager.h"
#include "level/PanelShow.h"
#include "save/SaveLoadManager.h"
#include "util/AutoPlay.h"

namespace fs = std::filesystem;

namespace {

class EndlessResult : public EndlessFixture {
 protected:
  void SetUp() override {
    OpenEndless("endless_result");
    ASSERT_NE(LevelGoalManager::Instance(), nullptr);
  }
  int SavedCoins() const {
    const std::string text = testing_host::ReadFile((dir / "savedata.json").string());
    return text.empty() ? -1 : engine::Json::parse(text).value("coins", -1);
  }

};

TEST_F(EndlessResult, CoinsShownTheirBreakdownAndTheRecordAgreeWhenAStreakIsOpenAtTheEnd) {
  util::AutoPlay bot(5);
  CharacterController* player = CharacterController::Instance();
  // Play until a streak of two or more is open and its dash has been reported.
  auto streakOpen = [&] {
    return level->killNumber >= 2 && !level->isKillCountFinish && level->killCountTimer < 1.0f &&
           player->state != CharacterState::Out && !player->isDied;
  };
  int frames = 0;
  for (; frames < 60 * 120 && !streakOpen(); ++frames) {
    engine::Input::BeginFrame();
    bot.Step();
    engine::Engine::Frame(1.0f / 60.0f, false);
  }
  ASSERT_TRUE(streakOpen()) << frames << " frames: " << bot.Dump().dump();
  const int streak = level->killNumber;
  const int doubleBefore = level->killDouble;

  // The run ends as the swordsman's fall would end it, the streak's window not yet run out.
  level->LevelFail();
  EXPECT_TRUE(level->isKillCountFinish) << "the open streak is closed with the run";
  EXPECT_EQ(level->killDouble, doubleBefore + streak) << "and paid";
  host.Step(60 * 6);  // past the panel's four-second fill, and past the streak's window

  PanelShow* panel = level->diedPanel->GetComponent<PanelShow>();
  ASSERT_TRUE(panel->moneyText && panel->moneyItemText && panel->killEnemyCountText);
  const int shown = std::stoi(panel->moneyText->text());
  const LevelGoalManager* goals = LevelGoalManager::Instance();
  std::string breakdown;
  if (goals->killAmount != 0) breakdown += "-杀敌 " + std::to_string(goals->killAmount);
  if (level->killDouble != 0) breakdown += "\n-连杀 " + std::to_string(level->killDouble);
  if (level->killMission != 0) breakdown += "\n-成就 " + std::to_string(level->killMission);
  EXPECT_EQ(panel->moneyItemText->text(), breakdown)
      << "kills pay one coin per enemy a dash struck, streaks their length, goals their reward";
  EXPECT_EQ(shown, goals->killAmount + level->killDouble + level->killMission) << "the breakdown adds up";
  EXPECT_EQ(shown, SaveLoadManager::currentData.coins - level->startCoins);
  EXPECT_EQ(SavedCoins(), SaveLoadManager::currentData.coins) << "the record on disk holds the same";
  EXPECT_EQ(panel->killEnemyCountText->text(), std::to_string(level->killTotal)) << "the kills are the deaths";
}

// A dash that struck two enemies of which one fell: the kill coins follow the strikes (one coin per
// enemy struck, as the tracker is told), the kills shown follow the deaths.
TEST_F(EndlessResult, KillCoinsFollowTheStrikesAndTheKillsTheDeaths) {
  LevelGoalManager* goals = LevelGoalManager::Instance();
  const int start = SaveLoadManager::currentData.coins;
  goals->KillEnemyCount(2, {});
  level->EnemyDestroy();
  ASSERT_EQ(level->killTotal, 1);
  ASSERT_EQ(goals->killAmount, 2);
  level->LevelFail();
  host.Step(60 * 5);
  PanelShow* panel = level->diedPanel->GetComponent<PanelShow>();
  EXPECT_EQ(panel->killEnemyCountText->text(), "1");
  EXPECT_EQ(panel->moneyItemText->text(), "-杀敌 2" + (level->killMission ? "\n-成就 " + std::to_string(level->killMission) : ""));
  EXPECT_EQ(std::stoi(panel->moneyText->text()), 2 + level->killMission);
  EXPECT_EQ(SaveLoadManager::currentData.coins - start, 2 + level->killMission);
  EXPECT_EQ(SavedCoins(), SaveLoadManager::currentData.coins);
}

}  // namespace
