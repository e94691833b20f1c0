// The game binary refuses a command line it cannot carry out, before it runs, with exit status 2 and a
// message that says why; and a content folder whose data cannot be read is refused the same way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness/GameRun.h"

namespace fs = std::filesystem;

namespace {

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("command_line_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(CommandLine, WhatCannotBeCarriedOutIsRefusedBeforeTheRun) {
  fs::create_directories(dir / "a_folder");
  std::ofstream(dir / "keys.txt") << "0.5 key NoSuchKey\n";
  const std::string folder = (dir / "a_folder").string(), keys = (dir / "keys.txt").string();
  const std::string shot = (dir / "shot.png").string();
  struct Case {
    const char* what;
    std::string args;
    const char* message;
  } cases[] = {
      {"a build index beyond int", "--headless --scene 4294967296 --frames 2", "no scene at build index 4294967296"},
      {"a build index past the order", "--headless --scene 99 --frames 2", "no scene at build index 99"},
      {"frame 0 never ends", "--headless --scene Level_1 --frames 3 --screenshot 0:" + shot, "FRAME from 1"},
      {"a frame after the run", "--headless --scene Level_1 --frames 3 --screenshot 4:" + shot,
       "asks for a frame after the last of --frames 3"},
      {"a script that is a folder", "--headless --scene Level_1 --frames 3 --script " + folder,
       "is a folder, not a file"},
      {"a key SDL has no name for", "--headless --scene Level_1 --frames 3 --script " + keys,
       "unknown key \"NoSuchKey\""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = testing_host::RunGame(dir, "run", c.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(shot));
  }
  // The last frame of the run is still a frame a picture may be taken of.
  const auto ok = testing_host::RunGame(dir, "ok", "--headless --scene Level_1 --frames 3 --screenshot 3:" + shot);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_TRUE(fs::exists(shot));
}

TEST_F(CommandLine, AContentFolderWithANumberBeyondDoubleRangeIsRefusedNamingTheFileAndPlace) {
  fs::create_directories(dir / "content" / "scenes");
  std::ofstream(dir / "content" / "build_order.json") << R"(["Yard"])";
  std::ofstream(dir / "content" / "scenes" / "Yard.json") << "{\"objects\": [\n  {\"name\": \"a\", \"position\": [0, 1e309]}\n]}\n";
  const auto r = testing_host::RunGame(dir, "yard", "--headless --frames 2 --content '" + (dir / "content").string() + "'");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("scenes/Yard.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("a number out of range at line 2, column 33"), std::string::npos) << r.err;
}

// A record at the edge of every range (a hand-edited or damaged file) still starts the game, and play on
// top of it neither wraps the coins nor trips the sanitizers.
TEST_F(CommandLine, ARecordAtTheLimitsStartsAndPlays) {
  for (const char* time : {"1000000000000000", "-1000000000000000"}) {
    SCOPED_TRACE(time);
    fs::create_directories(dir / "edge_data");
    std::ofstream(dir / "edge_data" / "savedata.json")
        << "{\"coins\": 2147483647, \"totalEnemyKills\": 2147483647, \"DaoKillTimes\": 2147483647, "
           "\"unlockedStoryMode\": 2147483647, \"saveDataTime\": " << time << "}";
    const auto r = testing_host::RunGame(dir, "edge", "--headless --scene Endless --autoplay --seed 1 --frames 900");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    ASSERT_TRUE(r.dump.contains("save")) << r.out;
    EXPECT_GT(r.dump["level"]["killTotal"].get<int>(), 0);  // blows were struck on top of the full purse
    EXPECT_EQ(r.dump["save"]["record"]["coins"], 2147483647);
    EXPECT_EQ(r.dump["save"]["record"]["totalEnemyKills"], 2147483647);
    fs::remove_all(dir / "edge_data");
  }
}

}  // namespace
