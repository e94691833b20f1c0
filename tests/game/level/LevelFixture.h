#pragma once
// Level scenes from the fixture content (tests/game/level/fixtures): a build order Start, Level_1
// (three enemies), Level_2 (two), End; and, outside it, Endless and Level_x. Each level scene holds
// the time and save managers, a wired LevelManager with its two audio channels, plain panels with
// PanelShow, and dormant enemies (their components off) to count. The data folder is a fresh
// temporary one, and the level's calls into the goal tracker and the services are recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "level/LevelManager.h"
#include "level/PanelShow.h"
#include "save/SaveLoadManager.h"

namespace level_test {

namespace fs = std::filesystem;

class LevelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    savedRoot_ = engine::Assets::Root();
    engine::Assets::SetRoot(std::string(GAME_TEST_DIR) + "/game/level/fixtures");
    engine::SceneManager::Initialise();
    char tmpl[] = "/tmp/level_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dataDir_ = tmpl;
    engine::Platform::SetPersistentDataPath(dataDir_ + "/");
    SaveLoadManager::currentData = PlayerData();
    common::ResetLinks();
    RecordLinks();
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    engine::Assets::SetRoot(savedRoot_);
    engine::SceneManager::Initialise();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  /// Loads a fixture scene by name and runs its first frame (Awake, then Start).
  LevelManager* Open(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    host.Step(1);
    return LevelManager::Present() ? LevelManager::Instance() : nullptr;
  }
  LevelManager* lm() const { return LevelManager::Instance(); }

  /// Runs frames of `dt` until `seconds` of real time have passed.
  void Run(float seconds, float dt = 1.0f / 60.0f) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    host.Step(frames, dt);
  }
  /// Frames until the scene named `name` is active (the background parse takes real time).
  bool RunUntilScene(const std::string& name, int maxFrames = 600) {
    return host.StepUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return engine::SceneManager::GetActiveScene().name() == name;
        },
        maxFrames);
  }

  static engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }
  static std::string TextAt(const std::string& path) {
    engine::GameObject* g = FindAny(path);
    return g && g->GetComponent<engine::ui::Text>() ? g->GetComponent<engine::ui::Text>()->text() : "<none>";
  }
  /// Whether an object is shown; it need not be active in the hierarchy.
  static bool Shown(const std::string& path) {
    engine::GameObject* g = FindAny(path);
    return g && g->activeSelf();
  }
  /// An object by its path from a root, inactive ones included.
  static engine::GameObject* FindAny(const std::string& path) {
    const auto slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (engine::GameObject* r : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
      if (r->name != rootName) continue;
      if (slash == std::string::npos) return r;
      if (engine::Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
  }
  /// The alpha of an object's Image; a failure (and NaN, which no comparison passes) without one.
  static float ImageAlpha(const std::string& path) {
    engine::GameObject* g = FindAny(path);
    auto* image = g ? g->GetComponent<engine::ui::Image>() : nullptr;
    if (!image) ADD_FAILURE() << "no image at " << path;
    return image ? image->color().a : std::nanf("");
  }
  /// The x scale of an object; a failure (and NaN) when there is no such object.
  static float ScaleOf(const std::string& path) {
    engine::GameObject* g = FindAny(path);
    if (!g) ADD_FAILURE() << "no object at " << path;
    return g ? g->transform()->localScale().x : std::nanf("");
  }

  std::string SaveFile() const { return dataDir_ + "/savedata.json"; }

  /// Every call the level made into the goal tracker and the services, in order.
  struct Calls {
    std::vector<std::pair<int, bool>> streaks;  // KillEnemyCountLast(n, closed)
    std::vector<bool> goalClock;                // hasStartedTime writes
    int refreshes = 0;
    int missionStarts = 0;
    int bestKillAsks = 0;
    std::vector<std::pair<int, int>> scores;    // UpdateScore(kills, longest streak)
    std::vector<std::string> videos;
    int shares = 0;
  } calls;
  float goalTime = 0.0f;

  void RecordLinks() {
    tracker.Install();
    tracker.killEnemyCountLast = [this](int n, bool closed) { calls.streaks.emplace_back(n, closed); };
    tracker.setStartedTime = [this](bool b) { calls.goalClock.push_back(b); };
    tracker.refreshLevel = [this] { ++calls.refreshes; };
    tracker.levelTime = [this] { return goalTime; };
    tracker.startLevelMission = [this] { ++calls.missionStarts; };
    online.Install();
    online.getUserKillsMaxResult = [this] { ++calls.bestKillAsks; };
    online.updateScore = [this](int k, int c) { calls.scores.emplace_back(k, c); };
    online.playRewardedVideo = [this](const std::string& r) { calls.videos.push_back(r); };
    online.shareScore = [this] { ++calls.shares; };
  }
  /// The goal tracker and the online services the level calls, recording into `calls`.
  links::FakeGoalTracker tracker;
  links::FakeOnline online;

  testing_host::TestHost host;
  std::string dataDir_;

 private:
  fs::path savedRoot_;
};

}  // namespace level_test
