// End to end: the real game binary plays each story level headlessly with the autoplay bot, through the
// mouse input path, from a save that has just unlocked it; the level must end on its success panel
// within a bounded number of frames, and the save file must then record the level unlocked and the
// coins of its first clear.
//
// The bot is seeded and the runs are repeatable; it is not perfect, so a level counts as cleared when
// one of the first three seeds clears it (each run starts from the same save).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/core/TypeRegistry.h"
#include "harness/TestHost.h"
#include "save/PlayerData.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

/// Frames a level may take (60 per second of play).
constexpr long kFrameLimit = 9000;
constexpr int kSeeds[] = {1, 2, 3};

struct GameRun {
  int status = -1;
  Json dump;
  Json save;
};

Json ReadJson(const fs::path& file) {
  const std::string text = testing_host::ReadFile(file);
  return text.empty() ? Json(nullptr) : Json::parse(text, nullptr, false);
}

class AutoplayClear : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("stages_e2e_" + std::to_string(GetParam()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// A save in which every level before `level` has been cleared, with `coins` coins.
  void WriteSave(int level, int coins) {
    PlayerData record;
    record.unlockedStoryMode = level - 1;
    record.coins = coins;
    const fs::path data = dir_ / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "savedata.json") << record.ToText();
  }

  GameRun Play(int level, int seed) {
    const fs::path data = dir_ / "data";
    const fs::path dump = dir_ / "dump.json";
    fs::remove(dump);
    const std::string cmd = std::string("timeout 900 \"") + GAME_BINARY + "\" --headless --scene Level_" +
                            std::to_string(level) + " --autoplay --seed " + std::to_string(seed) + " --frames " +
                            std::to_string(kFrameLimit) + " --data-dir \"" + data.string() + "/\" --dump-state \"" +
                            dump.string() + "\" --log \"" + (dir_ / "game.log").string() + "\" > /dev/null 2>&1";
    GameRun r;
    r.status = std::system(cmd.c_str());
    r.dump = ReadJson(dump);
    r.save = ReadJson(data / "savedata.json");
    return r;
  }

  fs::path dir_;
};

TEST_P(AutoplayClear, ReachesTheSuccessPanelAndRecordsTheClear) {
  const int level = GetParam();
  constexpr int kStartCoins = 7;
  GameRun won;
  int seed = 0;
  for (int s : kSeeds) {
    WriteSave(level, kStartCoins);
    GameRun r = Play(level, s);
    ASSERT_EQ(r.status, 0) << "seed " << s;
    ASSERT_TRUE(r.dump.is_object()) << "no state dump, seed " << s;
    const Json& bot = r.dump["autoplay"];
    ASSERT_TRUE(bot.is_object());
    // A clean clear: the success panel, and no death after it (he can fall to a blow in the same moment
    // as the last enemy, and then both panels come).
    if (!bot["succeedPanelFrame"].is_null() && bot["diedPanelFrame"].is_null()) {
      won = std::move(r);
      seed = s;
      break;
    }
  }
  ASSERT_NE(seed, 0) << "Level_" << level << " was not cleared by any of the seeds";

  const Json& lv = won.dump["level"];
  EXPECT_EQ(lv["levelIndex"], level);
  EXPECT_TRUE(lv["isSucceed"].get<bool>());
  EXPECT_TRUE(lv["panels"]["succeedPanel"].get<bool>());
  EXPECT_FALSE(lv["panels"]["diedPanel"].get<bool>());
  EXPECT_EQ(lv["EnemyCount"], 0);
  const int enemies = lv["enemyStartCount"].get<int>();
  EXPECT_EQ(lv["killTotal"], enemies);
  const long frame = won.dump["autoplay"]["succeedPanelFrame"].get<long>();
  EXPECT_LE(frame, kFrameLimit);
  EXPECT_EQ(won.dump["scene"]["name"], "Level_" + std::to_string(level));

  // The save file: this level unlocked; the first clear's 50 x N + 50 coins on top of the coins held
  // before and at least a coin for every enemy struck down (kills pay by the dash).
  ASSERT_TRUE(won.save.is_object());
  EXPECT_EQ(won.save["unlockedStoryMode"], level);
  const int coins = won.save["coins"].get<int>();
  EXPECT_GE(coins, kStartCoins + 50 * level + 50 + enemies);
  // What the file holds is what the record held when it was written; streaks that close later add.
  EXPECT_LE(coins, won.dump["save"]["record"]["coins"].get<int>());

  std::cout << "Level_" << level << ": cleared with seed " << seed << " at frame " << frame << ", "
            << won.dump["autoplay"]["dashes"] << " dashes, " << won.dump["autoplay"]["hurts"] << " hearts lost, coins "
            << kStartCoins << " -> " << coins << "\n";
  RecordProperty("frames", static_cast<int>(frame));
  RecordProperty("coins", coins);
}

INSTANTIATE_TEST_SUITE_P(Story, AutoplayClear, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level_" + std::to_string(i.param); });

// The same seed plays the same run.
TEST(AutoplayReplay, SameSeedSameRun) {
  const fs::path dir = fs::temp_directory_path() / ("stages_replay_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Json dumps[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path data = dir / ("data" + std::to_string(i));
    const fs::path dump = dir / ("dump" + std::to_string(i) + ".json");
    fs::create_directories(data);
    const std::string cmd = std::string("timeout 600 \"") + GAME_BINARY +
                            "\" --headless --scene Level_2 --autoplay --seed 5 --frames 1500 --data-dir \"" +
                            data.string() + "/\" --dump-state \"" + dump.string() + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    dumps[i] = ReadJson(dump);
    ASSERT_TRUE(dumps[i].is_object());
  }
  for (const char* section : {"autoplay", "player", "enemies", "level", "clocks"})
    EXPECT_EQ(dumps[0][section], dumps[1][section]) << section;
  EXPECT_GT(dumps[0]["autoplay"]["dashes"].get<int>(), 0);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
