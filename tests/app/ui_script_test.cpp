// The game binary driven by input scripts that press the levels' real HUD and panel buttons by their
// scene paths: pause and resume, fail and retry, a hold on the world and a drag of the stick, the
// refusals of paths and key names, a recorded run played back, and the usage.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "harness/GameRun.h"
#include "harness/TestHost.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

using RunResult = testing_host::GameRun;

class GameScript : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("ui_script_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Runs the game headless with `args`, the script `script` (none when empty) written to NAME.txt, and
  /// a fresh data folder; answers its exit status, output and state dump.
  RunResult Run(const std::string& name, const std::string& args, const std::string& script = "") {
    return testing_host::RunGame(dir, name, args, script);
  }
  std::string ScriptPath(const std::string& name) const { return (dir / (name + ".txt")).string(); }

  fs::path dir;
};

constexpr const char* kLevel = "--headless --scene Level_1 --seed 1";

// Level_1's title card holds the swordsman (and hides the HUD) for its first seconds on a first entry, and
// opens the guide as it lets him go: each script closes the guide at 5.8 s, and every gesture below comes
// after that, at 6 s.
#define CLOSE_GUIDE "5.8 tap /MainCanvas/Guide/Card/Close\n"
constexpr const char* kPauseThenResume =
    "# the HUD's pause button, then the pause panel's resume button\n" CLOSE_GUIDE
    "6 tap /MainCanvas/HUD/PauseButton\n"
    "8 tap MainCanvas/PausePanel/Buttons/Main\n";

TEST_F(GameScript, ThePauseButtonPausesTheLevelAndTheResumeButtonRunsItAgainAtAnySize) {
  // The centre of a button moves with the screen's size and the canvas's scaling.
  for (const char* size : {"1280x720", "800x600", "1920x1080", "600x900"}) {
    SCOPED_TRACE(size);
    const std::string args = std::string(kLevel) + " --size " + size;
    // At 7 s: paused, under the panel.
    // A data folder of its own for each size: each run is a first entry, with the title card and the guide.
    const RunResult paused = Run(std::string("paused_") + size, args + " --frames 420", kPauseThenResume);
    ASSERT_EQ(paused.status, 0) << paused.err;
    const Json& p = paused.dump;
    EXPECT_TRUE(p["level"]["panels"]["pauseGamePanel"].get<bool>());
    EXPECT_EQ(p["clocks"]["playerTimeScale"], 0.0);
    EXPECT_EQ(p["clocks"]["enemyTimeScale"], 0.0);
    EXPECT_EQ(p["clocks"]["timeScale"], 0.0);
    EXPECT_EQ(p["player"]["state"], "Idle") << "the press went to the button, not to the gathering under it";

    // At 10 s: running again; the level's clocks stood still for the two seconds of the pause.
    const RunResult resumed = Run(std::string("resumed_") + size, args + " --frames 600", kPauseThenResume);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    const Json& r = resumed.dump;
    EXPECT_FALSE(r["level"]["panels"]["pauseGamePanel"].get<bool>());
    EXPECT_EQ(r["clocks"]["playerTimeScale"], 1.0);
    EXPECT_EQ(r["clocks"]["enemyTimeScale"], 1.0);
    EXPECT_EQ(r["clocks"]["timeScale"], 1.0);
    EXPECT_NEAR(r["clocks"]["playerTime"].get<double>(), 8.0, 0.05);
    EXPECT_NEAR(r["unscaledTime"].get<double>(), 10.0, 0.01);
    EXPECT_EQ(r["player"]["state"], "Idle");
  }
}

TEST_F(GameScript, TheFailurePanelsRetryButtonStartsTheArenaAfresh) {
  // Left alone in the endless arena, the swordsman falls to its soldiers well inside 20 s.
  const std::string args = "--headless --scene Endless --seed 1";
  const RunResult fresh = Run("fresh", args + " --frames 60");
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  const RunResult fallen = Run("fallen", args + " --frames 1195");
  ASSERT_EQ(fallen.status, 0) << fallen.err;
  ASSERT_TRUE(fallen.dump["level"]["panels"]["diedPanel"].get<bool>());
  ASSERT_TRUE(fallen.dump["player"]["isDied"].get<bool>());
  EXPECT_EQ(fallen.dump["player"]["health"], 0);

  // The failure panel's retry ("再战") reloads the arena: alive, full health, on his start, no panel.
  const RunResult retried = Run("retried", args + " --frames 1440", "20 tap /MainCanvas/DiedPanel/Buttons/Main\n");
  ASSERT_EQ(retried.status, 0) << retried.err;
  const Json& d = retried.dump;
  EXPECT_EQ(d["scene"]["name"], "Endless");
  EXPECT_FALSE(d["level"]["panels"]["diedPanel"].get<bool>());
  EXPECT_FALSE(d["player"]["isDied"].get<bool>());
  EXPECT_EQ(d["player"]["health"], fresh.dump["player"]["health"]);
  EXPECT_EQ(d["player"]["position"], fresh.dump["player"]["position"]);
  EXPECT_EQ(d["level"]["killTotal"], 0);
  EXPECT_EQ(d["clocks"]["playerTimeScale"], 1.0);
  ASSERT_FALSE(d["enemies"].empty());
  for (const Json& e : d["enemies"]) EXPECT_FALSE(e["isDie"].get<bool>()) << e.dump();
}

TEST_F(GameScript, AHoldOnTheWorldGathersAndItsReleaseDashes) {
  // The hearts are drawn over the world but take no pointer: a hold there presses the world, aiming
  // up and to the left of the swordsman (the hearts sit at the screen's top left).
  const std::string script = CLOSE_GUIDE "6 hold /MainCanvas/HUD/Hearts 1.5\n";
  const RunResult start = Run("start", std::string(kLevel) + " --frames 300");
  const RunResult holding = Run("holding", std::string(kLevel) + " --frames 420", script);
  const RunResult dashed = Run("dashed", std::string(kLevel) + " --frames 540", script);
  ASSERT_EQ(holding.status, 0) << holding.err;
  ASSERT_EQ(dashed.status, 0) << dashed.err;
  const Json& h = holding.dump["player"];
  EXPECT_EQ(h["state"], "In") << "a second into the hold he gathers";
  EXPECT_GT(h["inAccumulatedTime"].get<double>(), 0.5);
  EXPECT_LT(holding.dump["clocks"]["timeScale"].get<double>(), 1.0) << "and time slows";
  EXPECT_EQ(h["position"], start.dump["player"]["position"]);

  const Json& a = start.dump["player"]["position"];
  const Json& b = dashed.dump["player"]["position"];
  // The hearts' paper strip hugs the hearts shown, so the aim is mostly up and somewhat left.
  const double dx = b[0].get<double>() - a[0].get<double>(), dy = b[1].get<double>() - a[1].get<double>();
  EXPECT_GT(std::hypot(dx, dy), 1.0) << "the release dashed";
  EXPECT_LT(dx, -0.2) << "to the left";
  EXPECT_GT(dy, 0.5) << "and up";
  EXPECT_LT(dashed.dump["player"]["mana"].get<double>(), 100.0);
}

TEST_F(GameScript, ADragOfTheStickAimsAndTheReleaseDashesThatWay) {
  // The on-screen stick, with a finger (a touch player sees it): pressed at its centre, pushed 120 px
  // right and 60 px up over a second.
  const std::string script = CLOSE_GUIDE "5.9 touch on\n6 drag /MainCanvas/Joystick 120 -60 1.0\n";
  const RunResult start = Run("start", std::string(kLevel) + " --frames 300");
  const RunResult aiming = Run("aiming", std::string(kLevel) + " --frames 420", script);
  const RunResult dashed = Run("dashed", std::string(kLevel) + " --frames 600", script);
  ASSERT_EQ(aiming.status, 0) << aiming.err;
  ASSERT_EQ(dashed.status, 0) << dashed.err;
  EXPECT_EQ(aiming.dump["player"]["state"], "In");
  const Json& a = start.dump["player"]["position"];
  const Json& b = dashed.dump["player"]["position"];
  const double dx = b[0].get<double>() - a[0].get<double>(), dy = b[1].get<double>() - a[1].get<double>();
  EXPECT_GT(std::hypot(dx, dy), 1.0) << "he dashed";
  // The aim follows the stick: one up for two right (the screen's y points down, the world's up).
  EXPECT_NEAR(std::atan2(dy, dx), std::atan2(1.0, 2.0), 0.1);
}

TEST_F(GameScript, AGestureOnAnObjectThatIsNotThereIsRefusedNamingItsLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"# no such object\n6 tap /MainCanvas/HUD/Nope\n",
       ":2: no UI object at \"/MainCanvas/HUD/Nope\" (no such object)"},
      {"6 move 10 10\n\n6.5 tap MainCanvas/PausePanel/Buttons/Main\n",
       ":3: no UI object at \"MainCanvas/PausePanel/Buttons/Main\" (it is inactive)"},
      {"6 hold /Player 1\n", ":1: no UI object at \"/Player\" (it has no rect)"},
      {"6 drag /NoRoot/Stick 10 0 1\n", ":1: no UI object at \"/NoRoot/Stick\" (no such object)"},
      // Paths resolve when the event fires: the resume button is there while the pause panel shows,
      // and gone once it has faded out after the resume.
      {"6 tap /MainCanvas/HUD/PauseButton\n7 tap MainCanvas/PausePanel/Buttons/Main\n8.5 tap "
       "MainCanvas/PausePanel/Buttons/Main\n",
       ":3: no UI object at \"MainCanvas/PausePanel/Buttons/Main\" (it is inactive)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = Run("bad", std::string(kLevel) + " --frames 600", c.script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("refused: " + ScriptPath("bad") + c.message), std::string::npos) << r.err;
  }
}

TEST_F(GameScript, KeysGoByAnySdlNameAndAnUnknownNameIsRefusedBeforeTheRun) {
  // Escape, however it is written, pauses the level.
  for (const char* name : {"Escape", "escape", "ESCAPE"}) {
    SCOPED_TRACE(name);
    const RunResult r = Run("key", std::string(kLevel) + " --frames 420", std::string("6 key ") + name + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.dump["level"]["panels"]["pauseGamePanel"].get<bool>());
  }
  const RunResult bad = Run("badkey", std::string(kLevel) + " --frames 600", "6 key Space\n7 key Escpe\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("refused: " + ScriptPath("badkey") + ":2: unknown key \"Escpe\""), std::string::npos)
      << bad.err;
  EXPECT_TRUE(bad.dump.is_null()) << "nothing ran";
}

TEST_F(GameScript, ARecordedRunPlaysBackToTheSameEndState) {
  // Gestures, a key and a plain pointer move go through the input path the recorder listens to.
  const std::string script =
      CLOSE_GUIDE
      "6 tap /MainCanvas/HUD/PauseButton\n"
      "7 tap /MainCanvas/PausePanel/Buttons/Main\n"
      "8 drag /MainCanvas/Joystick 120 -60 1.0\n"
      "10.5 move 300 200\n"
      "11 hold /MainCanvas/HUD/Hearts 0.8\n"
      "13 key escape\n";
  const fs::path recording = dir / "recorded.script";
  const RunResult played =
      Run("played", std::string(kLevel) + " --frames 840 --record '" + recording.string() + "'", script);
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string recorded = testing_host::ReadFile(recording);
  // The recording holds what Input was fed (presses, moves, keys by their SDL names), not the gestures.
  EXPECT_EQ(recorded.find("tap"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find(" down "), std::string::npos) << recorded;
  EXPECT_NE(recorded.find(" move 300 200\n"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find(" key Escape\n"), std::string::npos) << recorded;
  ASSERT_GT(recorded.size(), 6u);
  EXPECT_EQ(recorded.substr(recorded.size() - 6), " quit\n") << "it ends with a quit at the last frame:\n" << recorded;

  // Played back with no frame count: the recorded quit stops it where the first run stopped.
  const RunResult again = Run("again", std::string(kLevel) + " --script '" + recording.string() + "'");
  ASSERT_EQ(again.status, 0) << again.err;
  for (const char* key :
       {"frame", "time", "unscaledTime", "timeScale", "objectCount", "player", "clocks", "enemies", "level", "goals"})
    EXPECT_EQ(played.dump[key], again.dump[key]) << key << ":\n"
                                                 << played.dump[key].dump(1) << "\n---\n"
                                                 << again.dump[key].dump(1);
  // The run did what the script says: it ends paused by the key, after a dash.
  EXPECT_EQ(again.dump["frame"], 840);
  EXPECT_TRUE(again.dump["level"]["panels"]["pauseGamePanel"].get<bool>());
  EXPECT_LT(again.dump["player"]["mana"].get<double>(), 100.0);

  // A recording that cannot be written is said at once, before anything runs.
  const RunResult unwritable =
      Run("unwritable", std::string(kLevel) + " --frames 60 --record '" + (dir / "no" / "such.script").string() + "'");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write the recording"), std::string::npos) << unwritable.err;
  EXPECT_TRUE(unwritable.dump.is_null());
}

TEST_F(GameScript, AnAutoplayRunsRecordingPlaysTheSameFightWithoutTheBot) {
  // The bot presses through the real pointer path, so what it does is recorded like a player's hand.
  const fs::path recording = dir / "bot.script";
  const RunResult bot =
      Run("bot", std::string("--headless --scene Level_1 --seed 3 --autoplay --frames 1500 --record '") +
                     recording.string() + "'");
  ASSERT_EQ(bot.status, 0) << bot.err;
  ASSERT_GT(bot.dump["level"]["killTotal"].get<int>(), 0) << "the bot fought";
  const RunResult hand = Run("hand", "--headless --scene Level_1 --seed 3 --script '" + recording.string() + "'");
  ASSERT_EQ(hand.status, 0) << hand.err;
  for (const char* key : {"frame", "time", "player", "clocks", "enemies", "level", "goals"})
    EXPECT_EQ(bot.dump[key], hand.dump[key]) << key;
  EXPECT_FALSE(hand.dump.contains("autoplay")) << "no bot in the replay";
}

TEST_F(GameScript, AWindowedRunsRecordingPlaysHeadless) {
  // A window (on SDL's dummy video driver, small to draw quickly) at the headless frame delta: its
  // window events, pumped each frame, are fed and recorded like a player's.
  const std::string script =
      CLOSE_GUIDE
      "6 tap /MainCanvas/HUD/PauseButton\n"
      "7 tap /MainCanvas/PausePanel/Buttons/Main\n"
      "8 drag /MainCanvas/Joystick 30 -15 1.0\n";
  const fs::path recording = dir / "window.script";
  const RunResult window =
      Run("window",
          "--scene Level_1 --seed 1 --size 320x180 --dt 0.016666668 --frames 560 --record '" + recording.string() + "'",
          script);
  ASSERT_EQ(window.status, 0) << window.err;
  const RunResult headless =
      Run("headless", "--headless --scene Level_1 --seed 1 --size 320x180 --script '" + recording.string() + "'");
  ASSERT_EQ(headless.status, 0) << headless.err;
  for (const char* key : {"frame", "time", "unscaledTime", "player", "clocks", "enemies", "level"})
    EXPECT_EQ(window.dump[key], headless.dump[key]) << key;
  EXPECT_EQ(headless.dump["player"]["state"], "Out") << "the drag's release dashed";
}

/// The option names (the first word of each) of README.md's command-line table.
std::set<std::string> ReadmeOptions() {
  std::istringstream in(testing_host::ReadFile(std::string(GAME_TEST_DIR) + "/../README.md"));
  std::set<std::string> names;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inTable = line.find("Command line of") != std::string::npos;
    if (!inTable || line.rfind("| `-", 0) != 0) continue;
    const std::string cell = line.substr(3, line.find('`', 3) - 3);
    std::istringstream words(cell);
    for (std::string w; words >> w;)
      if (w.rfind("-", 0) == 0)
        names.insert(w.back() == ',' ? w.substr(0, w.size() - 1) : w);
      else
        break;
  }
  return names;
}

TEST_F(GameScript, HelpPrintsEveryOptionOfTheReadmeAndExitsCleanly) {
  const RunResult longForm = Run("help", "--help");
  const RunResult shortForm = Run("h", "-h");
  EXPECT_EQ(longForm.status, 0) << longForm.err;
  EXPECT_EQ(shortForm.status, 0) << shortForm.err;
  EXPECT_EQ(longForm.out, shortForm.out);
  EXPECT_TRUE(longForm.err.empty()) << longForm.err;
  EXPECT_TRUE(longForm.dump.is_null()) << "no run";

  std::set<std::string> usage;
  std::istringstream in(longForm.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    std::istringstream words(line);
    for (std::string w; words >> w;)
      if (w.rfind("-", 0) == 0)
        usage.insert(w.back() == ',' ? w.substr(0, w.size() - 1) : w);
      else
        break;
  }
  const std::set<std::string> readme = ReadmeOptions();
  EXPECT_GE(readme.size(), 15u) << "the README's table was found";
  EXPECT_EQ(usage, readme) << longForm.out;
}

}  // namespace
