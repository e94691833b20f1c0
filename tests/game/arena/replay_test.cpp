// Replays: the real game binary, headless in the arena, given the same seed and input script twice,
// ends in the same state (swordsman, clocks, every soldier) both times.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "harness/GameRun.h"

namespace fs = std::filesystem;

namespace {

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("arena_replay_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Runs the game on `script` and answers its state dump (null when it did not run cleanly).
  engine::Json Run(const std::string& name, const std::string& script, int seed, int frames) {
    const testing_host::GameRun r = testing_host::RunGame(
        dir, name,
        "--headless --scene Arena --frames " + std::to_string(frames) + " --seed " + std::to_string(seed) +
            " --log '" + (dir / (name + ".log")).string() + "'",
        script);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? r.dump : engine::Json(nullptr);
  }

  fs::path dir;
};

// A full gather toward the soldiers on the right, a dash, then a quick tap the other way.
const char* kScript = R"(# the arena at 1280x720: the swordsman starts at the screen's centre
1.2  move 980 300
1.3  down 980 300
3.6  up   980 300
6.0  move 420 520
6.1  down 420 520
6.3  up   420 520
)";

TEST_F(Replay, TheSameSeedAndScriptEndInTheSameState) {
  const engine::Json a = Run("a", kScript, 42, 600);
  const engine::Json b = Run("b", kScript, 42, 600);
  ASSERT_FALSE(a.is_null());
  ASSERT_FALSE(b.is_null());
  // Everything the run decides; the save record's section names its own folder and the wall clock.
  for (const char* key : {"player", "clocks", "enemies", "frame", "time", "unscaledTime", "timeScale", "objectCount"})
    EXPECT_EQ(a[key], b[key]) << key << ":\n" << a[key].dump(1) << "\n---\n" << b[key].dump(1);

  // The run did play: the dumps hold the fight's sections, and the swordsman dashed.
  ASSERT_TRUE(a.contains("player") && a.contains("clocks") && a.contains("enemies"));
  EXPECT_EQ(a["enemies"].size(), 5u);
  const engine::Json& start = a["player"]["position"];
  EXPECT_GT(std::hypot(start[0].get<double>() - 0.0, start[1].get<double>() + 2.0), 1.0) << "he left his start";
  EXPECT_EQ(a["frame"], 600);
}

TEST_F(Replay, AnotherScriptEndsElsewhere) {
  const engine::Json a = Run("a", kScript, 42, 600);
  const engine::Json c = Run("c", "1.2 move 300 200\n1.3 down 300 200\n2.6 up 300 200\n", 42, 600);
  ASSERT_FALSE(a.is_null());
  ASSERT_FALSE(c.is_null());
  EXPECT_NE(a["player"], c["player"]);
}

}  // namespace
