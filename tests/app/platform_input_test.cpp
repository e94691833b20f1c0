// The game binary played the ways a desktop and a phone add to the mouse: a game pad (SDL's virtual
// pad, driven by `pad` script lines) that gathers and dashes and comes and goes mid-level; the keyboard's
// focus on the start screen's buttons and panels; the phone's trips to the background; the instant
// retry that keeps the music going; and the on-screen stick that only a touch player sees.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "harness/GameRun.h"
#include "harness/TestHost.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

using RunResult = testing_host::GameRun;

class PlatformInput : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("platform_input_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  RunResult Run(const std::string& name, const std::string& args, const std::string& script = "") {
    RunResult r = testing_host::RunGame(dir, name, args + " --log '" + (dir / (name + ".log")).string() + "'", script);
    log = testing_host::ReadFile((dir / (name + ".log")).string());
    return r;
  }
  /// How often the log holds `text`.
  int Count(const std::string& text) const {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  fs::path dir;
  std::string log;  // the last run's
};

double Distance(const Json& a, const Json& b) {
  return std::hypot(a[0].get<double>() - b[0].get<double>(), a[1].get<double>() - b[1].get<double>());
}

const Json* Enemy(const Json& dump, const std::string& name) {
  for (const Json& e : dump["enemies"])
    if (e["name"] == name) return &e;
  return nullptr;
}

// ---------------------------------------------------------------- the pad

constexpr const char* kArena = "--headless --scene Arena --seed 1";

/// The pad plugged in, its stick pushed toward (dx, dy) (world, y up) at 1 s, the right trigger held from
/// 1.05 s to `release` s.
std::string AimAndDash(double dx, double dy, double release) {
  const double n = std::hypot(dx, dy);
  std::ostringstream s;
  s << "0.5 pad connect\n"
    << "1 pad axis leftx " << dx / n << "\n"
    << "1 pad axis lefty " << -dy / n << "\n"  // SDL's stick reads y down
    << "1.05 pad axis righttrigger 1\n"
    << release << " pad axis righttrigger 0\n";
  return s.str();
}

TEST_F(PlatformInput, AVirtualPadAimsGathersAndDashesThroughASoldier) {
  // Where the soldiers are when the pad takes aim (the same seed runs the same fight).
  const RunResult before = Run("before", std::string(kArena) + " --frames 60", "0.5 pad connect\n");
  ASSERT_EQ(before.status, 0) << before.err;
  EXPECT_EQ(Count("手柄已连接：Virtual Controller"), 1) << log;
  const Json start = before.dump["player"]["position"];
  const Json* nearest = nullptr;
  for (const Json& e : before.dump["enemies"])
    if (!nearest || Distance(e["position"], start) < Distance((*nearest)["position"], start)) nearest = &e;
  ASSERT_NE(nearest, nullptr);
  const std::string target = (*nearest)["name"];
  const Json aim = (*nearest)["position"];
  const std::string script = AimAndDash(aim[0].get<double>() - start[0].get<double>(),
                                        aim[1].get<double>() - start[1].get<double>(), 1.6);

  // Held: he gathers where he stands.
  const RunResult holding = Run("holding", std::string(kArena) + " --frames 84", script);
  ASSERT_EQ(holding.status, 0) << holding.err;
  EXPECT_EQ(holding.dump["player"]["state"], "In");
  EXPECT_EQ(holding.dump["player"]["position"], start);
  EXPECT_GT(holding.dump["player"]["inAccumulatedTime"].get<double>(), 0.2);

  // Let go: the dash runs through the soldier he aimed at, who falls; he ends up past his start toward it.
  const RunResult dashed = Run("dashed", std::string(kArena) + " --frames 200", script);
  ASSERT_EQ(dashed.status, 0) << dashed.err;
  const Json* struck = Enemy(dashed.dump, target);
  ASSERT_NE(struck, nullptr);
  EXPECT_EQ((*struck)["health"], 0) << struck->dump();
  for (const Json& e : dashed.dump["enemies"]) {
    if (e["name"] != target) {
      EXPECT_GT(e["health"].get<int>(), 0) << e.dump();
    }
  }
  const Json& end = dashed.dump["player"]["position"];
  EXPECT_GT(Distance(end, start), 1.0);
  EXPECT_LT(Distance(end, aim), Distance(start, aim));
  EXPECT_LT(dashed.dump["player"]["mana"].get<double>(), 100.0) << "the gathering cost breath";
}

TEST_F(PlatformInput, BCancelsAndAPadPulledOutMidGatherDropsItThenAPadPluggedInAgainPlays) {
  struct Case {
    const char* name;
    const char* script;
  };
  // Each holds A (which gathers like a trigger) and ends the gathering without letting go of A.
  const Case cases[] = {
      {"cancel", "0.5 pad connect\n1 pad axis leftx 1\n1.05 pad down a\n1.3 pad down b\n1.4 pad up b\n"},
      {"unplugged", "0.5 pad connect\n1 pad axis leftx 1\n1.05 pad down a\n1.3 pad disconnect\n"},
  };
  const RunResult idle = Run("idle", std::string(kArena) + " --frames 110");
  ASSERT_EQ(idle.status, 0) << idle.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = Run(c.name, std::string(kArena) + " --frames 110", c.script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump["player"]["state"], "Idle");
    EXPECT_EQ(r.dump["player"]["position"], idle.dump["player"]["position"]) << "no dash";
    EXPECT_EQ(r.dump["clocks"]["timeScale"], 1.0) << "time runs again";
  }
  EXPECT_EQ(Count("手柄已断开"), 1) << log;

  // Plugged in again in the same level: the new pad plays (once the swordsman may gather again).
  const RunResult again = Run("again", std::string(kArena) + " --frames 260",
                              std::string(cases[1].script) + "1.5 pad connect\n1.6 pad axis leftx 1\n"
                                                             "2.5 pad down a\n3.1 pad up a\n");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Count("手柄已连接"), 2) << log;
  EXPECT_GT(again.dump["player"]["position"][0].get<double>(), idle.dump["player"]["position"][0].get<double>() + 1.0)
      << "he dashed to the right";
}

// Level_1's first entry: its title card holds the swordsman until the guide opens; each script closes the
// guide at 5.8 s and acts from 6 s.
constexpr const char* kLevel = "--headless --scene Level_1 --seed 1";
#define CLOSE_GUIDE "5.8 tap /MainCanvas/Guide/Card/Close\n"

TEST_F(PlatformInput, StartPausesBResumesAndThePadsStickMovesThePausePanelsFocus) {
  const std::string script = CLOSE_GUIDE "5.9 pad connect\n6 pad down start\n6.1 pad up start\n";
  const RunResult paused = Run("paused", std::string(kLevel) + " --frames 400", script);
  ASSERT_EQ(paused.status, 0) << paused.err;
  EXPECT_TRUE(paused.dump["level"]["panels"]["pauseGamePanel"].get<bool>());
  EXPECT_EQ(paused.dump["clocks"]["timeScale"], 0.0);

  // The stick pushed left twice: the first push shows the focus where it starts, on the resume button in
  // the middle, the second takes it to the retry on its left. Then the d-pad right three times: back to
  // resume, on to the home button, and there it stays (nothing further that way).
  const std::string moves = script + std::string("6.3 pad axis leftx -1\n6.4 pad axis leftx 0\n"
                                                 "6.5 pad axis leftx -1\n6.6 pad axis leftx 0\n");
  const RunResult shown = Run("shown", std::string(kLevel) + " --frames 390", moves);
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_TRUE(shown.dump["focus"]["shown"].get<bool>());
  EXPECT_EQ(shown.dump["focus"]["button"], "/MainCanvas/PausePanel/Buttons/Main");
  const RunResult left = Run("left", std::string(kLevel) + " --frames 405", moves);
  ASSERT_EQ(left.status, 0) << left.err;
  EXPECT_EQ(left.dump["focus"]["button"], "/MainCanvas/PausePanel/Buttons/Restart");
  const RunResult right = Run("right", std::string(kLevel) + " --frames 460",
                              moves + "6.8 pad down dpright\n6.85 pad up dpright\n7 pad down dpright\n"
                                      "7.05 pad up dpright\n7.2 pad down dpright\n7.25 pad up dpright\n");
  ASSERT_EQ(right.status, 0) << right.err;
  EXPECT_EQ(right.dump["focus"]["button"], "/MainCanvas/PausePanel/Buttons/Home");
  EXPECT_TRUE(right.dump["level"]["panels"]["pauseGamePanel"].get<bool>()) << "moving the focus presses nothing";

  // B closes the panel: the level runs on.
  const RunResult resumed =
      Run("resumed", std::string(kLevel) + " --frames 480", script + "7 pad down b\n7.1 pad up b\n");
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_FALSE(resumed.dump["level"]["panels"]["pauseGamePanel"].get<bool>());
  EXPECT_EQ(resumed.dump["clocks"]["timeScale"], 1.0);
}

// ---------------------------------------------------------------- the keyboard on the start screen

TEST_F(PlatformInput, KeyboardFocusMovesThroughTheStartScreensButtonsAndOpensALevel) {
  const std::string args = "--headless --scene Start --seed 1";
  struct Step {
    const char* key;
    const char* focus;  // where the focus is after it
  };
  // The first key shows the focus where it starts, on the button nearest the middle: 入阵 (enter).
  const Step steps[] = {
      {"Down", "/MainCanvas/Enter"},  {"Left", "/MainCanvas/Missions"},   {"Right", "/MainCanvas/Enter"},
      {"Up", "/MainCanvas/AdCoins"},  {"Right", "/MainCanvas/Settings"},  {"Right", "/MainCanvas/Quit"},
      {"Down", "/MainCanvas/ShopButton"}, {"Down", "/MainCanvas/Boards"},
  };
  std::string script;
  double t = 1.0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    std::ostringstream line;
    line << t << " key " << s.key << "\n";
    script += line.str();
    const RunResult r = Run("step", args + " --frames " + std::to_string(static_cast<int>(t * 60) + 12), script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.dump["focus"]["shown"].get<bool>());
    EXPECT_EQ(r.dump["focus"]["button"], s.focus);
    t += 0.3;
  }

  // On 入阵, Enter: the level strip opens over the screen and the focus goes to its first card; Enter
  // again enters Level_1.
  const std::string open = "1 key Down\n1.5 key Return\n2.5 key Down\n";
  const RunResult strip = Run("strip", args + " --frames 160", open);
  ASSERT_EQ(strip.status, 0) << strip.err;
  EXPECT_EQ(strip.dump["focus"]["button"], "/MainCanvas/LevelPanel/Strip/Content/Level_1");
  const RunResult entered = Run("entered", args + " --frames 420", open + "3 key Return\n");
  ASSERT_EQ(entered.status, 0) << entered.err;
  EXPECT_EQ(entered.dump["scene"]["name"], "Level_1");

  // Escape on the strip backs out of it (its 返回 button); the next key brings the focus back on the main
  // page, to the button nearest the card it was on: 入阵.
  const RunResult out = Run("out", args + " --frames 230", open + "3 key Escape\n3.6 key Left\n");
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.dump["scene"]["name"], "Start");
  EXPECT_EQ(out.dump["focus"]["button"], "/MainCanvas/Enter");

  // The mouse takes over: the focus is no longer shown.
  const RunResult mouse = Run("mouse", args + " --frames 150", "1 key Down\n2 move 100 100\n");
  ASSERT_EQ(mouse.status, 0) << mouse.err;
  EXPECT_FALSE(mouse.dump["focus"]["shown"].get<bool>());
}

// ---------------------------------------------------------------- the phone's lifecycle

TEST_F(PlatformInput, BackgroundDuringAGatheringPausesSavesNothingAndForegroundComesBackToThePausePanel) {
  // Held on the world from 6 s; the phone goes to the background at 6.5 s, comes back at 7 s; the finger
  // lifts under the pause panel at 7.5 s.
  const std::string held = CLOSE_GUIDE "6 down 900 300\n";
  const std::string trip = held + "6.5 background\n7 foreground\n7.5 up 900 300\n";
  const RunResult stay = Run("stay", std::string(kLevel) + " --frames 480", held + "7.5 up 900 300\n");
  ASSERT_EQ(stay.status, 0) << stay.err;
  const int savesAndLoads = Count("checkAch");
  const Json start = Run("start", std::string(kLevel) + " --frames 350").dump["player"];

  const RunResult away = Run("away", std::string(kLevel) + " --frames 415", trip);
  ASSERT_EQ(away.status, 0) << away.err;
  EXPECT_TRUE(away.dump["level"]["panels"]["pauseGamePanel"].get<bool>()) << "sent away mid-gathering, it paused";
  EXPECT_EQ(away.dump["clocks"]["timeScale"], 0.0);
  EXPECT_EQ(away.dump["player"]["state"], "In") << "the finger is still down";

  const RunResult back = Run("back", std::string(kLevel) + " --frames 480", trip);
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(back.dump["level"]["panels"]["pauseGamePanel"].get<bool>()) << "back with the pause panel up";
  EXPECT_EQ(back.dump["clocks"]["timeScale"], 0.0) << "waiting for the player";
  EXPECT_EQ(back.dump["player"]["state"], "Idle") << "the lift under the panel dropped the gathering";
  EXPECT_EQ(back.dump["player"]["position"], start["position"]) << "no dash";
  EXPECT_EQ(back.dump["player"]["mana"], start["mana"]) << "and no breath spent";
  EXPECT_EQ(Count("checkAch"), savesAndLoads) << "nothing saved on the way out or back:\n" << log;

  // The resume button runs the level again.
  const RunResult resumed =
      Run("resumed", std::string(kLevel) + " --frames 560", trip + "8 tap /MainCanvas/PausePanel/Buttons/Main\n");
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_FALSE(resumed.dump["level"]["panels"]["pauseGamePanel"].get<bool>());
  EXPECT_EQ(resumed.dump["clocks"]["timeScale"], 1.0);
}

TEST_F(PlatformInput, LowMemoryPausesARunningLevelAndTerminationQuitsWithoutASave) {
  const RunResult plain = Run("plain", std::string(kLevel) + " --frames 420", CLOSE_GUIDE);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const int savesAndLoads = Count("checkAch");

  const RunResult low = Run("low", std::string(kLevel) + " --frames 420", CLOSE_GUIDE "6.5 lowmemory\n");
  ASSERT_EQ(low.status, 0) << low.err;
  EXPECT_EQ(Count("系统内存不足"), 1) << log;
  EXPECT_TRUE(low.dump["level"]["panels"]["pauseGamePanel"].get<bool>());
  EXPECT_EQ(Count("checkAch"), savesAndLoads);

  const RunResult ended = Run("ended", std::string(kLevel) + " --frames 600", CLOSE_GUIDE "6.5 terminate\n");
  ASSERT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(ended.dump["frame"], 390) << "it quit at the end of the frame the system ended it";
  EXPECT_EQ(Count("checkAch"), savesAndLoads);
}

// ---------------------------------------------------------------- instant retry

TEST_F(PlatformInput, RRetriesAtOnceFromThePausePanelWithTheMusicGoingOn) {
  const RunResult before = Run("before", std::string(kLevel) + " --frames 420", CLOSE_GUIDE);
  ASSERT_EQ(before.status, 0) << before.err;
  const Json& music = before.dump["music"];
  ASSERT_TRUE(music["playing"].get<bool>()) << music.dump();

  // Paused at 6.5 s, retried at 7 s: one frame later the level has started again (a fresh run, the title
  // card's hold over), and its music plays on from where it was, as loud as it was.
  const std::string script = CLOSE_GUIDE "6.5 key Escape\n7 key R\n";
  const RunResult retried = Run("retried", std::string(kLevel) + " --frames 422", script);
  ASSERT_EQ(retried.status, 0) << retried.err;
  EXPECT_EQ(Count("立即重试"), 1) << log;
  EXPECT_EQ(retried.dump["scene"]["name"], "Level_1");
  EXPECT_FALSE(retried.dump["level"]["panels"]["pauseGamePanel"].get<bool>());
  EXPECT_EQ(retried.dump["clocks"]["timeScale"], 1.0);
  EXPECT_LT(retried.dump["goals"]["tracker"]["time"].get<double>(), 0.1) << "the level's clock starts again";
  const Json& m = retried.dump["music"];
  EXPECT_TRUE(m["playing"].get<bool>());
  EXPECT_EQ(m["clip"], music["clip"]);
  EXPECT_NEAR(m["time"].get<double>(), music["time"].get<double>(), 0.1) << "the music went on";
  EXPECT_NEAR(m["volume"].get<double>(), music["volume"].get<double>(), 0.02) << "as loud as it was";

  // The pause panel's own retry button restarts the music from silence, as the level's music does.
  const RunResult button = Run("button", std::string(kLevel) + " --frames 422",
                               CLOSE_GUIDE "6.5 key Escape\n7 tap /MainCanvas/PausePanel/Buttons/Restart\n");
  ASSERT_EQ(button.status, 0) << button.err;
  EXPECT_LT(button.dump["music"]["time"].get<double>(), 0.1);
  EXPECT_LT(button.dump["music"]["volume"].get<double>(), 0.05);

  // R while the level runs does nothing.
  const RunResult running = Run("running", std::string(kLevel) + " --frames 422", CLOSE_GUIDE "7 key R\n");
  ASSERT_EQ(running.status, 0) << running.err;
  EXPECT_EQ(Count("立即重试"), 0);
  EXPECT_GT(running.dump["goals"]["tracker"]["time"].get<double>(), 0.5);
}

TEST_F(PlatformInput, ThePadsBackRetriesAtOnceFromTheFailurePanelWithTheFadingMusicGoingOn) {
  // Left alone in the endless arena, the swordsman falls in his first 13 s; the failure panel fades the
  // music out over the five seconds after.
  const std::string args = "--headless --scene Endless --seed 1";
  const std::string fall = "0.5 pad connect\n";
  const RunResult fallen = Run("fallen", args + " --frames 840", fall);
  ASSERT_EQ(fallen.status, 0) << fallen.err;
  ASSERT_TRUE(fallen.dump["level"]["panels"]["diedPanel"].get<bool>());
  const Json& music = fallen.dump["music"];
  ASSERT_TRUE(music["playing"].get<bool>()) << music.dump();

  const RunResult retried = Run("retried", args + " --frames 845", fall + "14 pad down back\n");
  ASSERT_EQ(retried.status, 0) << retried.err;
  EXPECT_EQ(Count("立即重试"), 1) << log;
  EXPECT_FALSE(retried.dump["level"]["panels"]["diedPanel"].get<bool>());
  EXPECT_FALSE(retried.dump["player"]["isDied"].get<bool>());
  const Json& m = retried.dump["music"];
  EXPECT_TRUE(m["playing"].get<bool>());
  EXPECT_NEAR(m["time"].get<double>(), music["time"].get<double>() + 5.0 / 60, 0.05) << "the music went on";
  EXPECT_NEAR(m["volume"].get<double>(), music["volume"].get<double>(), 0.03) << "and rises again from there";
}

// ---------------------------------------------------------------- the on-screen stick

TEST_F(PlatformInput, TheStickShowsOnlyToATouchPlayer) {
  // Drawn when the scene starts on a phone; on a desktop only after a finger touches the screen, and hidden
  // again when the mouse moves.
  const RunResult mouse = Run("mouse", std::string(kLevel) + " --frames 400", CLOSE_GUIDE "6.2 move 300 300\n");
  ASSERT_EQ(mouse.status, 0) << mouse.err;
  EXPECT_FALSE(mouse.dump["stick"]["shown"].get<bool>());
  const std::string touch = CLOSE_GUIDE "5.9 touch on\n6 tap /MainCanvas/HUD/Hearts\n";
  const RunResult finger = Run("finger", std::string(kLevel) + " --frames 400", touch);
  ASSERT_EQ(finger.status, 0) << finger.err;
  EXPECT_TRUE(finger.dump["stick"]["shown"].get<bool>());
  const RunResult moved = Run("moved", std::string(kLevel) + " --frames 420", touch + "6.5 touch off\n6.6 move 200 200\n");
  ASSERT_EQ(moved.status, 0) << moved.err;
  EXPECT_FALSE(moved.dump["stick"]["shown"].get<bool>());
}

}  // namespace
