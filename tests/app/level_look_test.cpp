// The look of every story level and the endless arena mid-fight: the game binary plays each with the bot
// (a fixed seed) to a frame where enemies are on screen, at the game's own size, and the picture must match
// the one a person approved (GAME_UPDATE_EXPECTED=1 rewrites them; look at each before committing). In the
// same frame every level's enemies must stand out from the ground round them at least as well as they did
// in Level_1 before the rooms were dressed: no ground wash, prop or lantern light may swallow a figure;
// in the night level through a whole fight, every 100th frame of it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "harness/ApprovedLook.h"
#include "harness/EnemyContrast.h"
#include "harness/GameRun.h"
#include "harness/TestHost.h"

namespace fs = std::filesystem;

namespace {

// The enemy/ground luminance difference of Level_1 as it looked before the rooms were dressed (bare paper,
// flat grey walls, the small dark figures), measured with testing_host::MeasureEnemyContrast on the bot's
// seed-1 run at every 100th frame from 600 to 1300 and averaged (0.277 to 0.525; the low ones where the
// stick covers a figure): the floor every level keeps. LEVEL_LOOK_CONTENT measures an older content root.
constexpr double kBareLevel1Contrast = 0.425;

struct Look {
  const char* scene;
  int frame;  // a frame of the seed-1 bot's run with living enemies on screen, clear of the stick; in the
              // rooms with breakables before the first one breaks (the navigation rebuilt on a worker
              // thread after a break lets the enemies' steps vary a little from run to run)
};

constexpr Look kLooks[] = {
    {"Level_1", 1300}, {"Level_2", 1300}, {"Level_3", 1300}, {"Level_4", 600},   {"Level_5", 1400}, {"Level_6", 800},
    {"Level_7", 500},  {"Level_8", 700},  {"Level_9", 500},  {"Level_10", 1100}, {"Endless", 1100},
};

/// The looks to check: kLooks, or those named by LEVEL_LOOKS ("Level_1:900 Level_2:1200", for picking new
/// frames when a level changes; the picture test then has nothing to compare, so it only reports).
std::vector<Look> Looks(std::vector<std::string>& names) {
  const char* env = std::getenv("LEVEL_LOOKS");
  if (!env) return {std::begin(kLooks), std::end(kLooks)};
  std::vector<Look> out;
  std::istringstream in(env);
  std::string item;
  while (in >> item) {
    const size_t colon = item.find(':');
    if (colon == std::string::npos) continue;
    names.push_back(item.substr(0, colon));
    out.push_back({nullptr, std::atoi(item.c_str() + colon + 1)});
  }
  for (size_t i = 0; i < out.size(); ++i) out[i].scene = names[i].c_str();
  return out;
}

class LevelLook : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("level_look_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Plays `look` and answers its frame and the state dumped at that frame.
  testing_host::GameRun Play(const Look& look, engine::Image& shot) const {
    testing_host::GameRun r = Run(look);
    if (r.status == 0) engine::Image::Load(Shot(look).string(), shot);
    return r;
  }

  /// Where Run(look) writes its frame.
  fs::path Shot(const Look& look) const {
    return dir / (std::string(look.scene) + "_" + std::to_string(look.frame) + ".png");
  }

  /// Plays `look`, writing its frame to Shot(look), and answers the state dumped at that frame. Runs of
  /// different looks may go side by side.
  testing_host::GameRun Run(const Look& look) const {
    // Each run its own data folder: a level entered before skips its title card and plays on differently.
    const std::string name = std::string(look.scene) + "_" + std::to_string(look.frame);
    const fs::path file = Shot(look);
    std::ostringstream args;
    args << "--headless --size 1280x720 --scene " << look.scene << " --autoplay --seed 1 --frames " << look.frame
         << " --screenshot '" << look.frame << ":" << file.string() << "'";
    // LEVEL_LOOK_CONTENT plays another content root (an older look, to measure it the same way).
    if (const char* content = std::getenv("LEVEL_LOOK_CONTENT")) args << " --content '" << content << "'";
    return testing_host::RunGame(dir, name, args.str());
  }

  fs::path dir;
};

TEST_F(LevelLook, EveryLevelMidFightMatchesItsApprovedPicture) {
  const bool update = std::getenv("GAME_UPDATE_EXPECTED") != nullptr;
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.scene);
    engine::Image shot;
    const testing_host::GameRun r = Play(look, shot);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(shot.empty());
    const fs::path expectedFile = fs::path(GAME_TEST_DIR) / "app/expected" / (std::string(look.scene) + ".png");
    if (update) {
      fs::create_directories(expectedFile.parent_path());
      shot.SavePNG(expectedFile.string());
      continue;
    }
    testing_host::ExpectLooksApproved(shot, expectedFile.string(), look.scene, look.scene);
  }
  if (update) GTEST_SKIP() << "wrote the pictures under tests/app/expected";
}

TEST_F(LevelLook, EnemiesStandOutFromTheGroundAtLeastAsWellAsInTheBareFirstLevel) {
  std::vector<std::string> names;
  names.reserve(32);
  for (const Look& look : Looks(names)) {
    SCOPED_TRACE(look.scene);
    engine::Image shot;
    const testing_host::GameRun r = Play(look, shot);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(shot.empty());
    const auto measured = testing_host::MeasureEnemyContrast(shot, r.dump["enemyFigures"]);
    if (measured.empty()) {
      ADD_FAILURE() << "no living enemy on screen at frame " << look.frame;
      continue;
    }
    std::ostringstream each;
    for (const auto& c : measured)
      each << " " << c.name << " " << c.difference << " (figure " << c.figure << ", ground " << c.ground << ", "
           << c.pixels << " px)";
    const double mean = testing_host::MeanDifference(measured);
    RecordProperty(look.scene, std::to_string(mean));
    std::cout << look.scene << " frame " << look.frame << ": " << measured.size() << " enemies, difference " << mean
              << ":" << each.str()
              << "\n";
    EXPECT_GE(mean, kBareLevel1Contrast) << each.str();
  }
}

// The night grove's figures must read on its ground through a whole fight, not only in its golden frame:
// the lantern pools, the dark beyond the walls and the moments the swordsman gathers (the screen dims)
// all change the ground round them from one moment to the next. Every 100th frame of the seed-1 bot's
// fight, but 900: there a ninja has cloaked itself, and a cloak is meant to be hard to see.
TEST_F(LevelLook, TheNightLevelsEnemiesStandOutThroughoutAFight) {
  std::vector<Look> looks;
  for (int frame = 700; frame <= 1500; frame += 100)
    if (frame != 900) looks.push_back({"Level_5", frame});
  // The runs side by side (each its own data folder and files), the pictures read one after another.
  std::vector<std::future<testing_host::GameRun>> runs;
  for (const Look& look : looks) runs.push_back(std::async(std::launch::async, [this, look] { return Run(look); }));
  for (size_t i = 0; i < looks.size(); ++i) {
    const Look& look = looks[i];
    SCOPED_TRACE(look.frame);
    const testing_host::GameRun r = runs[i].get();
    ASSERT_EQ(r.status, 0) << r.err;
    engine::Image shot;
    ASSERT_TRUE(engine::Image::Load(Shot(look).string(), shot));
    const auto measured = testing_host::MeasureEnemyContrast(shot, r.dump["enemyFigures"]);
    ASSERT_FALSE(measured.empty()) << "no living enemy on screen at frame " << look.frame;
    std::ostringstream each;
    for (const auto& c : measured) each << " " << c.name << " " << c.difference << " (ground " << c.ground << ")";
    EXPECT_GE(testing_host::MeanDifference(measured), kBareLevel1Contrast) << "frame " << look.frame << ":" << each.str();
  }
}

}  // namespace
