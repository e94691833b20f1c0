// The game binary on its start screen, driven by input scripts through the real UI: its look at the
// game's own size against the picture a person approved (GAME_UPDATE_EXPECTED=1 rewrites it; look at it
// before committing), what a fresh data folder shows, the challenge opened by a record with every level cleared and entered by a tap, the
// level strip's drags, fling, arrow key and cards, the wipe through its confirmation, and a record
// whose progress lies outside the levels.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/render/Image.h"
#include "harness/GameRun.h"
#include "harness/ApprovedLook.h"
#include "harness/TestHost.h"
#include "save/PlayerData.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

struct RunResult : testing_host::GameRun {
  Json start() const { return dump.is_object() ? dump["start"] : Json(); }
  std::string scene() const { return dump.is_object() ? dump["scene"]["name"].get<std::string>() : ""; }
};

class StartScript : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("start_script_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// The data folder of run `name`; the save file lies inside it.
  fs::path Data(const std::string& name) const { return dir / (name + "_data"); }
  /// Writes `d` as run `name`'s save file, as the game would have saved it.
  void WriteSave(const std::string& name, const PlayerData& d) const {
    fs::create_directories(Data(name));
    std::ofstream(Data(name) / "savedata.json") << d.ToText();
  }
  Json SavedFile(const std::string& name) const {
    return Json::parse(testing_host::ReadFile((Data(name) / "savedata.json").string()));
  }

  /// Runs the start screen headless for `frames` frames with the script `script` (none when empty).
  RunResult Run(const std::string& name, int frames, const std::string& script = "", const std::string& size = "",
                const std::string& extra = "") {
    std::string args = "--headless --scene Start --frames " + std::to_string(frames);
    if (!size.empty()) args += " --size " + size;
    if (!extra.empty()) args += " " + extra;
    return {testing_host::RunGame(dir, name, args, script)};
  }

  /// Each card as L (locked), O (open) or C (open and cleared), in level order.
  static std::string Cards(const Json& start) {
    std::string s;
    for (const Json& c : start["levels"]) s += c["isLock"].get<bool>() ? 'L' : (c["cleared"].get<bool>() ? 'C' : 'O');
    return s;
  }
  /// The story levels in the build order (one card each).
  static int StoryLevels() {
    const Json order =
        Json::parse(testing_host::ReadFile(std::string(GAME_TEST_DIR) + "/../content/build_order.json"));
    int n = 0;
    while (std::find(order.begin(), order.end(), "Level_" + std::to_string(n + 1)) != order.end()) ++n;
    return n;
  }
  /// Cards as Cards() reads them: `head`, then `rest` for every card after it.
  static std::string CardRow(const std::string& head, char rest) {
    return head + std::string(static_cast<size_t>(StoryLevels()) - head.size(), rest);
  }
  static size_t CatalogueSize() {
    const Json db = Json::parse(
        testing_host::ReadFile(std::string(GAME_TEST_DIR) + "/../content/Achievement/LevelGoalDB.json"));
    return db["levelGoals"].size();
  }

  fs::path dir;
};

constexpr const char* kOpenStrip = "0.5 tap /MainCanvas/Enter\n";

TEST_F(StartScript, AFreshDataFolderShowsNoCoinsALockedChallengeEveryGoalOpenAndTheVersion) {
  const RunResult r = Run("fresh", 120);
  ASSERT_EQ(r.status, 0) << r.err;
  const Json s = r.start();
  ASSERT_TRUE(s.is_object()) << r.dump.dump();
  EXPECT_EQ(s["coinsShown"], Json::array({"0"}));
  EXPECT_FALSE(s["challenge"]["isUnlock"].get<bool>());
  EXPECT_FALSE(s["challenge"]["interactable"].get<bool>());
  EXPECT_TRUE(s["challenge"]["lockShown"].get<bool>());
  ASSERT_GT(CatalogueSize(), 0u);
  EXPECT_EQ(s["missionsAll"], CatalogueSize());
  EXPECT_EQ(s["missionsCompleted"], 0);
  EXPECT_EQ(s["missionAllText"], std::to_string(CatalogueSize()));
  const std::string version = s["version"].get<std::string>();
  EXPECT_EQ(version.rfind("Version-", 0), 0u) << version;
  EXPECT_NE(version.find("（点击检查更新）"), std::string::npos) << version;
  EXPECT_EQ(Cards(s), CardRow("O", 'L'));
  EXPECT_EQ(s["levels"][0]["name"], "竹　林") << "the name from Level_1's title card";
  EXPECT_TRUE(s["openPanel"].is_null());
  EXPECT_EQ(SavedFile("fresh")["coins"], 0) << "the record is made and saved at once";
}

TEST_F(StartScript, EveryLevelClearedOpensTheChallengeAndATapOnItEntersTheEndlessLevel) {
  PlayerData d;
  d.unlockedStoryMode = StoryLevels();
  WriteSave("cleared", d);
  const RunResult open = Run("cleared", 120);
  ASSERT_EQ(open.status, 0) << open.err;
  EXPECT_TRUE(open.start()["challenge"]["isUnlock"].get<bool>());
  EXPECT_TRUE(open.start()["challenge"]["interactable"].get<bool>());
  EXPECT_FALSE(open.start()["challenge"]["lockShown"].get<bool>());
  EXPECT_EQ(Cards(open.start()), CardRow("", 'C'));

  const RunResult entered = Run("cleared", 300, "1 tap /MainCanvas/Challenge\n");
  ASSERT_EQ(entered.status, 0) << entered.err;
  EXPECT_EQ(entered.scene(), "Endless");

  // locked, the same tap goes nowhere
  const RunResult locked = Run("locked", 300, "1 tap /MainCanvas/Challenge\n");
  ASSERT_EQ(locked.status, 0) << locked.err;
  EXPECT_EQ(locked.scene(), "Start");
  EXPECT_FALSE(locked.start()["isLoading"].get<bool>());
}

TEST_F(StartScript, ADraggedStripSnapsToTheNearestCardAtAnySize) {
  // 620 canvas units left (1.55 cards), slowly: it comes to rest and snaps to card 2; 150 units slowly
  // goes back to card 0, the same 150 units flung goes on to card 1.
  struct Case {
    const char* size;
    float pixelsPerUnit;
  } sizes[] = {{"1280x720", 720.0f / 1080.0f}, {"2340x1080", 1.0f}};
  struct Drag {
    float units, seconds;
    int page;
    double x;
  } drags[] = {{620, 2.0f, 2, -800}, {150, 2.0f, 0, 0}, {150, 0.1f, 1, -400}};
  for (const Case& c : sizes)
    for (const Drag& g : drags) {
      SCOPED_TRACE(std::string(c.size) + " " + std::to_string(g.units) + " units in " + std::to_string(g.seconds));
      const std::string script = std::string(kOpenStrip) + "1.5 drag /MainCanvas/LevelPanel/Strip " +
                                 std::to_string(-g.units * c.pixelsPerUnit) + " 0 " + std::to_string(g.seconds) + "\n";
      const RunResult r = Run("drag", 480, script, c.size);
      ASSERT_EQ(r.status, 0) << r.err;
      const Json strip = r.start()["strip"];
      EXPECT_EQ(strip["page"], g.page);
      EXPECT_EQ(strip["contentX"], g.x);
      EXPECT_FALSE(strip["isStartMove"].get<bool>()) << "the snap is over";
      EXPECT_EQ(r.start()["openPanel"], "levels");
    }
}

TEST_F(StartScript, AFingerDraggingSlowlyKeepsTheStripUntilItLetsGo) {
  // 450 units over 6 s: each frame's step is under a thousandth of the strip's scroll range, which is how
  // a strip at rest reports; while the finger holds it, it is not at rest.
  const std::string script = std::string(kOpenStrip) + "1.5 drag /MainCanvas/LevelPanel/Strip -300 0 6.0\n";
  const RunResult held = Run("held", 240, script);
  ASSERT_EQ(held.status, 0) << held.err;
  const Json strip = held.start()["strip"];
  EXPECT_FALSE(strip["isStartMove"].get<bool>()) << "no snap under the finger";
  // 2.5 s of the 6: 187.5 units, less the few the press moves before it counts as a drag
  EXPECT_NEAR(strip["contentX"].get<double>(), -175.0, 15.0) << "the strip follows the finger";
  const RunResult let = Run("let", 720, script);
  EXPECT_EQ(let.start()["strip"]["page"], 1);
  EXPECT_EQ(let.start()["strip"]["contentX"], -400);
}

TEST_F(StartScript, TheArrowKeysStepTheStripOneCard) {
  const RunResult r = Run("keys", 480, std::string(kOpenStrip) + "2 key Right\n2.5 key Right\n5 key Left\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // the second Right comes while the first snap holds the strip: only one step, then one back
  EXPECT_EQ(r.start()["strip"]["page"], 0);
  const RunResult two = Run("keys2", 480, std::string(kOpenStrip) + "2 key Right\n4.5 key Right\n");
  EXPECT_EQ(two.start()["strip"]["page"], 2);
  EXPECT_EQ(two.start()["strip"]["contentX"], -800);
}

TEST_F(StartScript, TheMouseWheelStepsTheStripOneCardANotch) {
  // toward the player moves on, away goes back; a touchpad's half notches add up to one
  const RunResult on = Run("wheel", 480, std::string(kOpenStrip) + "2 wheel -1\n4.5 wheel -0.5\n4.6 wheel -0.5\n");
  ASSERT_EQ(on.status, 0) << on.err;
  EXPECT_EQ(on.start()["strip"]["page"], 2);
  EXPECT_EQ(on.start()["strip"]["contentX"], -800);
  const RunResult back = Run("wheelback", 480, std::string(kOpenStrip) + "2 wheel -1\n4.5 wheel 1\n");
  EXPECT_EQ(back.start()["strip"]["page"], 0);
}

TEST_F(StartScript, AnOpenCardEntersItsLevelAndALockedOneDoesNothing) {
  const std::string strip = "/MainCanvas/LevelPanel/Strip/Content/";
  const RunResult entered = Run("enter", 300, std::string(kOpenStrip) + "2 tap " + strip + "Level_1\n");
  ASSERT_EQ(entered.status, 0) << entered.err;
  EXPECT_EQ(entered.scene(), "Level_1");

  const RunResult locked = Run("locked", 300, std::string(kOpenStrip) + "2 tap " + strip + "Level_2\n");
  ASSERT_EQ(locked.status, 0) << locked.err;
  EXPECT_EQ(locked.scene(), "Start");
  EXPECT_FALSE(locked.start()["strip"]["isStartLoad"].get<bool>());

  // two quick taps on two open cards: the first one's level
  PlayerData d;
  d.unlockedStoryMode = 2;
  WriteSave("two", d);
  const RunResult two =
      Run("two", 300, std::string(kOpenStrip) + "2 tap " + strip + "Level_2\n2.1 tap " + strip + "Level_1\n");
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.scene(), "Level_2");
}

TEST_F(StartScript, TheWipeAsksFirstAndThenResetsTheScreen) {
  PlayerData d;
  d.coins = 300;
  d.unlockedStoryMode = StoryLevels();
  d.finishedAchievement = {0, 1};
  struct Case {
    const char* answer;
    const char* coins;
    int completed;
    bool challenge;
  } cases[] = {{"Cancel", "300", 2, true}, {"Confirm", "0", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    WriteSave("wipe", d);
    const RunResult asked = Run("wipe", 90, "1 tap /MainCanvas/ClearSave\n");
    EXPECT_EQ(asked.start()["openPanel"], "clearConfirm") << "one tap only asks";
    EXPECT_EQ(asked.start()["coinsShown"], Json::array({"300"}));
    const RunResult r = Run("wipe", 180, std::string("1 tap /MainCanvas/ClearSave\n2 tap /MainCanvas/ClearConfirm/") +
                                             c.answer + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json s = r.start();
    EXPECT_EQ(s["coinsShown"], Json::array({c.coins}));
    EXPECT_EQ(s["missionsCompleted"], c.completed);
    EXPECT_EQ(s["challenge"]["isUnlock"], c.challenge);
    EXPECT_TRUE(s["openPanel"].is_null());
    EXPECT_EQ(SavedFile("wipe")["coins"], std::stoi(c.coins));
  }
}

TEST_F(StartScript, ARecordBeyondTheLevelsOpensTheStripClampedWithAWarningAndKeepsTheRest) {
  struct Case {
    int unlocked;
    std::string cards;
    int clamped;
    std::string warning;
    int stored;  // what the start screen's save writes back: a count beyond the levels is kept, below 0 is not
  };
  const int beyond = StoryLevels() + 7;
  const Case cases[] = {
      {beyond, CardRow("", 'C'), StoryLevels(), "存档的 unlockedStoryMode 为 " + std::to_string(beyond), beyond},
      {-4, CardRow("O", 'L'), 0, "unlockedStoryMode: -4 is below 0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    PlayerData d;
    d.unlockedStoryMode = c.unlocked;
    d.coins = 55;
    d.unlockedWeapons = {2};
    WriteSave("bad", d);
    const RunResult r = Run("bad", 120, kOpenStrip);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Cards(r.start()), c.cards);
    EXPECT_EQ(r.start()["strip"]["unlockedLevels"], c.clamped);
    EXPECT_EQ(r.start()["coinsShown"], Json::array({"55"}));
    EXPECT_NE((r.out + r.err).find(c.warning), std::string::npos) << r.out;
    const Json f = SavedFile("bad");
    EXPECT_EQ(f["unlockedStoryMode"], c.stored);
    EXPECT_EQ(f["coins"], 55);
    // A record without caps is given the starting item of every type by the shop; the sword owned stays.
    EXPECT_EQ(f["unlockedWeapons"], Json::array({2, 0}));
  }
}

TEST_F(StartScript, TheStartScreenMatchesTheApprovedPicture) {
  const fs::path expectedFile = fs::path(GAME_TEST_DIR) / "app/expected/start_screen.png";
  const fs::path shotFile = dir / "start.png";
  // Two seconds in: the ink circle is part way through its pulse, the coins shown twice.
  const RunResult r = Run("look", 121, "", "1280x720", "--screenshot '120:" + shotFile.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  engine::Image shot;
  ASSERT_TRUE(engine::Image::Load(shotFile.string(), shot));
  if (std::getenv("GAME_UPDATE_EXPECTED")) {
    fs::create_directories(expectedFile.parent_path());
    fs::copy_file(shotFile, expectedFile, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << expectedFile;
  }
  testing_host::ExpectLooksApproved(shot, expectedFile.string(), "start_screen", "the start screen");
}

}  // namespace
