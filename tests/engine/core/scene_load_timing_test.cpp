// When a background scene load lets its scene in. A run stepped with a fixed delta changes scene on
// the frame that releases the load however long the worker takes, so the same script replays frame
// for frame on one core or four; windowed play keeps framing while the worker reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "engine/core/Assets.h"
#include "harness/TestHost.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class LoadTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Assets::Root();
    Assets::SetRoot(std::string(GAME_TEST_DIR) + "/engine/core/load_fixtures");
    SceneManager::Initialise();
    SceneManager::LoadScene("Near");
  }
  void TearDown() override {
    SceneManager::UnloadAll();  // joins a worker still held by a test's hook
    SceneManager::SetBeforeReadForTests(nullptr);
    SceneManager::SetFrameLockedLoads(true);
    Assets::SetRoot(saved_);
  }
  static const std::string& Active() { return SceneManager::GetActiveScene().name(); }

  fs::path saved_;
  testing_host::TestHost host;
};

TEST_F(LoadTiming, AFrameLockedLoadIsLetInOnTheFrameThatReleasesItHoweverSlowTheWorker) {
  struct Case {
    const char* what;
    int readDelayMs;
    int heldFrames;  // frames the load is held after the request; 0: never held
  } cases[] = {
      {"a quick read, held", 0, 10},
      {"a slow read, held", 300, 10},
      {"a quick read, not held", 0, 0},
      {"a slow read, not held", 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneManager::LoadScene("Near");
    const int delay = c.readDelayMs;
    SceneManager::SetBeforeReadForTests(
        delay ? std::function<void()>([delay] { std::this_thread::sleep_for(std::chrono::milliseconds(delay)); })
              : nullptr);
    const int requested = Time::frameCount;
    auto op = SceneManager::LoadSceneAsync("Far");
    op->allowSceneActivation = c.heldFrames == 0;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    if (c.heldFrames > 0) {
      host.Step(1);
      EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "read, as far as the run can tell, one frame after the request";
      host.Step(c.heldFrames - 1);
      EXPECT_EQ(Active(), "Near");
      EXPECT_FALSE(op->isDone());
      EXPECT_FLOAT_EQ(op->progress(), 0.9f);
      op->allowSceneActivation = true;
    }
    host.Step(1);
    EXPECT_EQ(Active(), "Far") << "the frame that released the load ends in the new scene";
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 2u);
    EXPECT_EQ(Time::frameCount - requested, c.heldFrames > 0 ? c.heldFrames + 1 : 1);
  }
}

TEST_F(LoadTiming, WindowedPlayGoesOnFramingWhileTheWorkerReads) {
  SceneManager::SetFrameLockedLoads(false);
  // The worker waits for the test's word (at most a few seconds, so a frame that waited for the worker
  // shows as a slow frame rather than a hang).
  auto word = std::make_shared<std::promise<void>>();
  std::shared_future<void> heard = word->get_future().share();
  SceneManager::SetBeforeReadForTests([heard] { heard.wait_for(std::chrono::seconds(5)); });
  auto op = SceneManager::LoadSceneAsync("Far");  // not held: it goes in as soon as it is read

  const auto start = std::chrono::steady_clock::now();
  host.Step(120);
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_LT(spent, std::chrono::seconds(2)) << "the frames waited for the worker";
  EXPECT_EQ(Active(), "Near");
  EXPECT_FALSE(op->isDone());
  EXPECT_LT(op->progress(), 0.9f);

  word->set_value();
  EXPECT_TRUE(host.StepUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Active() == "Far";
      },
      2000));
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 2u);
}

// The game itself over the closing scene, the start screen and the first level, by clicks at
// 1280x720: the closing scene's home button (centre 640,560) loads the start screen, whose start
// button (640,510) loads Level_1.
class SceneChangeRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("scene_change_runs_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    pinning = std::system("taskset -c 0 true > /dev/null 2>&1") == 0;
  }
  void TearDown() override { fs::remove_all(dir); }

  struct RunSpec {
    std::string name;
    const char* cpus;  // taskset's list, or nullptr for any
    int readDelayMs;
    bool headless;
  };
  /// Runs the game from the closing scene on `script` and answers its state dump (null when it did not
  /// run cleanly).
  Json Run(const RunSpec& r, const std::string& script, int frames) {
    const fs::path scriptFile = dir / (r.name + ".txt"), dump = dir / (r.name + ".json"), log = dir / (r.name + ".log");
    std::ofstream(scriptFile) << script;
    testing_host::KeepAdultAccount((dir / r.name).string());
    std::ostringstream cmd;
    cmd << "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    if (r.readDelayMs > 0) cmd << "GAME_TEST_LOAD_DELAY_MS=" << r.readDelayMs << " ";
    if (r.cpus && pinning) cmd << "taskset -c " << r.cpus << " ";
    cmd << "'" << GAME_BINARY << "'" << (r.headless ? " --headless" : "") << " --scene End --seed 3 --script '"
        << scriptFile.string() << "' --dump-state '" << dump.string() << "' --data-dir '" << (dir / r.name).string()
        << "/' --log '" << log.string() << "'";
    if (frames > 0) cmd << " --frames " << frames;
    cmd << " > /dev/null 2>&1";
    const int status = std::system(cmd.str().c_str());
    EXPECT_EQ(status, 0) << cmd.str();
    std::ifstream in(dump);
    if (!in) return nullptr;
    return Json::parse(in);
  }
  /// The dump without what names the run's own folder or the wall clock.
  static Json RunOnly(Json d) {
    if (d.contains("save")) {
      d["save"].erase("file");
      d["save"].erase("backup");
      d["save"]["record"].erase("saveDataTime");
      d["save"]["record"].erase("saveDataTimeDebug");
    }
    return d;
  }

  fs::path dir;
  bool pinning = false;
};

TEST_F(SceneChangeRuns, TheSameScriptEndsInTheSameStateOnOneCoreAndOnFourHoweverSlowTheReads) {
  const std::string script =
      "0.5 down 640 560\n0.6 up 640 560\n"  // home: the start screen comes in a second later
      "2.5 down 640 447\n2.6 up 640 447\n"   // the start screen's ink circle: the level strip
      "3.0 down 640 367\n3.1 up 640 367\n";  // its first card: Level_1 half a second later
  if (!pinning) std::cout << "[   NOTE   ] taskset not usable here: the runs are not pinned to cores\n";
  const RunSpec runs[] = {
      {"four_cores", "0-3", 0, true},
      {"one_core", "0", 0, true},
      {"one_core_slow_reads", "0", 400, true},
      {"four_cores_slow_reads", "0-3", 400, true},
  };
  const Json first = Run(runs[0], script, 300);
  ASSERT_FALSE(first.is_null());
  EXPECT_EQ(first["scene"]["name"], "Level_1");
  EXPECT_EQ(first["frame"], 300);
  const Json expected = RunOnly(first);
  for (size_t i = 1; i < std::size(runs); ++i) {
    SCOPED_TRACE(runs[i].name);
    const Json d = Run(runs[i], script, 300);
    ASSERT_FALSE(d.is_null());
    const Json got = RunOnly(d);
    for (auto& [key, value] : expected.items())
      EXPECT_EQ(got[key], value) << key << ":\n" << got[key].dump(1).substr(0, 2000);
    EXPECT_EQ(got.size(), expected.size());
  }
}

TEST_F(SceneChangeRuns, AWindowedRunGoesOnWhileTheStartScreenIsReadAndAHeadlessOneWaitsForIt) {
  // The home button is released a second after the click; the worker then still reads for seconds when
  // the script quits at 2 s.
  const std::string script = "0.2 down 640 560\n0.3 up 640 560\n2.0 quit\n";
  const Json windowed = Run({"windowed", nullptr, 3500, false}, script, 0);
  ASSERT_FALSE(windowed.is_null());
  EXPECT_EQ(windowed["scene"]["name"], "End") << "still reading when the run quit";
  EXPECT_GE(windowed["unscaledTime"].get<double>(), 2.0);
  EXPECT_GE(windowed["frame"].get<int>(), 20) << "frames went on after the release";

  const Json headless = Run({"headless", nullptr, 3500, true}, script, 0);
  ASSERT_FALSE(headless.is_null());
  EXPECT_EQ(headless["scene"]["name"], "Start") << "the releasing frame waited for the read";
  EXPECT_EQ(headless["frame"], 121);
}

}  // namespace
