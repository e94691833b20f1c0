// The boss as scene data: a boss without the parts it needs is refused at load with the file and the
// place; its arena, Level_10, is played end to end by the autoplay bot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "combat/BossController.h"
#include "combat/BossEnemy.h"
#include "combat/PlayerAnimControl.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "harness/FakeLinks.h"
#include "harness/GameRun.h"
#include "harness/TestHost.h"

namespace fs = std::filesystem;

namespace {

// Two of the tests load the hall's JSON in this process and look at the boss's references, one of
// them after blanking a reference in the text; the arena test runs the game with command-line
// options and judges it by its exit status and its dump. Hall reads the fixture anew on each call,
// so an edited copy does not touch the next test. The in-process tests reset the links before and
// after, as these outlive a single host.
std::string Hall() { return testing_host::ReadFile(std::string(GAME_TEST_DIR) + "/game/boss/fixtures/hall.json"); }

struct Missing {
  const char* component;
  const char* field;
};

class BossMissingParts : public ::testing::TestWithParam<Missing> {};

TEST_P(BossMissingParts, AreRefusedAtLoadWithFileAndPlace) {
  common::ResetLinks();
  testing_host::TestHost host;
  std::string text = Hall();
  // The boss's entry blanks the reference in its override.
  const std::string entry = R"("name": "Boss",)";
  // The entry is found by its exact text, spaces included, so reformatting the fixture makes the
  // assertion below fail.
  const size_t at = text.find(entry);
  ASSERT_NE(at, std::string::npos);
  // For the first case this builds "override": {"BossEnemy": {"bc": null}}, with the closing comma
  // that keeps the JSON valid when it is put in front of the name.
  const std::string blank = std::string(R"("override": {")") + GetParam().component + R"(": {")" + GetParam().field +
                            R"(": null}}, )";
  text.insert(at, blank);
  try {
    host.SceneFromText(text, "boss_hall.json");
    FAIL() << "a boss without " << GetParam().field << " was accepted";
  } catch (const engine::DataError& e) {
    EXPECT_EQ(e.file, "boss_hall.json");
    // The error must point at the override in the scene, where the null was written, and not at
    // the template.
    EXPECT_NE(e.pointer.find("override"), std::string::npos) << e.what();
    EXPECT_NE(e.reason.find(std::string("\"") + GetParam().field + "\""), std::string::npos) << e.what();
    EXPECT_NE(e.reason.find(GetParam().component), std::string::npos) << e.what();
  }
  // Searching for the base type finds a component of any kind, so one object left from before the
  // error would fail this.
  EXPECT_EQ(engine::FindObjectOfType<engine::Component>(), nullptr) << "no half scene is left";
  common::ResetLinks();
}

INSTANTIATE_TEST_SUITE_P(Parts, BossMissingParts,
                         ::testing::Values(Missing{"BossEnemy", "bc"}, Missing{"BossEnemy", "playerAnimControl"},
                                           Missing{"BossEnemy", "attackRange"}, Missing{"BossEnemy", "diedObj"},
                                           Missing{"BossEnemy", "animator"}, Missing{"BossController", "setPosition"}));

TEST(BossTemplate, NeedsNoNavigationAgent) {
  common::ResetLinks();
  testing_host::TestHost host;
  host.SceneFromText(Hall(), "boss_hall.json");
  host.Step(2);
  auto* boss = engine::FindObjectOfType<BossEnemy>();
  ASSERT_NE(boss, nullptr) << "every other enemy must have an agent; the boss, which does not walk, has none";
  EXPECT_EQ(boss->meshAgent.get(), nullptr);
  EXPECT_TRUE(boss->bc.get() && boss->playerAnimControl.get());
  common::ResetLinks();
}

TEST(BossArena, TheBotDefeatsTheBossOnAtLeastOneOfThreeSeeds) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("boss_arena_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  bool cleared = false;
  std::string seen;
  // A lost fight is no failure by itself: the next seed is tried, and the loop stops at the first
  // win. A run that exits with an error fails the test at once.
  for (int seed : {1, 2, 3}) {
    const testing_host::GameRun r = testing_host::RunGame(
        dir, "seed" + std::to_string(seed),
        "--headless --scene Level_10 --autoplay --seed " + std::to_string(seed) + " --frames 9000");
    ASSERT_EQ(r.status, 0) << r.err;
    const engine::Json& bot = r.dump["autoplay"];
    const engine::Json& boss = r.dump["boss"];
    // Each seed's result is gathered so that, if all three lose, the message shows how close each
    // fight was.
    seen += " seed " + std::to_string(seed) + ": boss health " + boss["health"].dump() + ", hearts " +
            r.dump["player"]["health"].dump();
    // The field stays null unless the success panel came up; when it did, the boss must also be
    // dead.
    if (!bot["succeedPanelFrame"].is_null()) {
      cleared = true;
      EXPECT_TRUE(boss["isDie"].get<bool>());
      break;
    }
  }
  EXPECT_TRUE(cleared) << seen;
  // With an error code given, a failed clean-up does not throw and so cannot fail the test.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
