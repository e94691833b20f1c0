// The title sequence: played on the first entry into a level with the controls and the interface
// held until the timeline's signal gives them back, skipped on later entries, played again once the
// preference store is cleared (as the start screen does), and the skip that jumps the timeline on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "combat/CharacterController.h"
#include "enemies/LevelTittle.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

namespace {

constexpr float kFrame = 1.0f / 64.0f;

using testing_host::ReadFile;

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    char tmpl[] = "/tmp/title_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dataDir = tmpl;
    engine::PlayerPrefs::Close();
    engine::Platform::SetPersistentDataPath(dataDir + "/");
    run.Install();
    run.hideUI = [this] { ++hidden; };
    run.stopHideUI = [this] { ++shown; };
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  /// Enters the level scene `name`: the swordsman's yard plus a title object whose 5 s timeline
  /// gives the controls back at 3 s. Runs the first frame.
  void Enter(const std::string& name) {
    hidden = shown = 0;
    const engine::Json doc =
        engine::Json::parse(ReadFile(std::string(GAME_TEST_DIR) + "/game/enemies/fixtures/yard.json"));
    engine::SceneManager::LoadFromJson(name, "yard.json", doc);
    guide = engine::GameObject::Create("Guide");
    guide->SetActive(false);
    engine::GameObject* g = engine::GameObject::Create("Title");
    director = g->AddComponent<engine::PlayableDirector>();
    director->playOnAwake = false;
    director->playableAsset = engine::TimelineAsset::FromJson("title.json", engine::Json::parse(R"({
        "duration": 5,
        "tracks": [{"type": "signal", "target": ".",
                    "markers": [{"time": 3, "method": "PlayerReset"}]}]})"));
    title = g->AddComponent<LevelTittle>();
    title->guidePanel = guide;
    host.Step(1, kFrame);
    player = CharacterController::Instance();
    ASSERT_NE(player, nullptr);
  }
  void Run(float seconds) { host.Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
  bool Playing() const { return director->state() == engine::PlayState::Playing; }

  testing_host::TestHost host;
  std::string dataDir;
  int hidden = 0, shown = 0;
  links::FakeLevelRun run;  // the level run, counting the interface hidden and shown
  engine::GameObject* guide = nullptr;
  engine::PlayableDirector* director = nullptr;
  LevelTittle* title = nullptr;
  CharacterController* player = nullptr;
};

TEST_F(TitleTest, TheFirstEntryPlaysTheSequenceWithTheControlsHeldUntilItsSignal) {
  Enter("Level_7");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Level_7"), 1);
  EXPECT_EQ(title->director.get(), director);
  EXPECT_TRUE(Playing());
  EXPECT_FALSE(player->enabled());
  EXPECT_EQ(hidden, 1);

  Run(2.8f);
  EXPECT_FALSE(player->enabled());
  EXPECT_FALSE(guide->activeSelf());
  EXPECT_EQ(shown, 0);

  Run(0.4f);
  EXPECT_TRUE(player->enabled()) << "the timeline's signal at 3 s";
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(guide->activeSelf());
}

TEST_F(TitleTest, ItPlaysOncePerLevelUntilThePreferencesAreCleared) {
  struct Visit {
    const char* scene;
    bool clearFirst;
    bool plays;
  };
  const Visit visits[] = {
      {"Level_7", false, true},  {"Level_7", false, false},  // seen
      {"Level_8", false, true},                              // each level has its own flag
      {"Level_7", false, false}, {"Level_7", true, true},    // back from the start screen, which clears the store
      {"Level_7", false, false},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(::testing::Message() << v.scene << (v.clearFirst ? " after clearing" : ""));
    if (v.clearFirst) engine::PlayerPrefs::DeleteAll();
    Enter(v.scene);
    EXPECT_EQ(Playing(), v.plays);
    EXPECT_EQ(player->enabled(), !v.plays);
    EXPECT_EQ(hidden, v.plays ? 1 : 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(v.scene), 1);
    Run(0.5f);
    EXPECT_EQ(player->enabled(), !v.plays) << "an unplayed sequence leaves the controls alone";
  }
}

TEST_F(TitleTest, JumpPlayMovesTheSequenceOnAndPlaysFromThere) {
  Enter("Level_7");
  Run(0.5f);
  title->JumpPlay(2.9f);
  EXPECT_TRUE(Playing());
  EXPECT_NEAR(director->time(), 2.9, 1e-6);
  EXPECT_FALSE(player->enabled()) << "jumping emits nothing on the way";
  Run(0.2f);
  EXPECT_TRUE(player->enabled()) << "the signal at 3 s, reached from the jump point";
  EXPECT_EQ(shown, 1);
}

TEST_F(TitleTest, PlayerResetWithoutAGuidePageGivesTheControlsBack) {
  Enter("Level_7");
  title->guidePanel = nullptr;
  title->PlayerReset();
  EXPECT_TRUE(player->enabled());
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(guide->activeSelf());
}

}  // namespace
