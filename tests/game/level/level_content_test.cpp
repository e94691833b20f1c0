// The game's own level UI (content/templates/hud.json and panels_*.json) under a level run, its
// buttons wired to the level manager; the Start and End scenes; and the level's state dump section.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameTypes.h"
#include "combat/CharacterController.h"
#include "enemies/Enemy.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "level/EndGame.h"
#include "level/LevelManager.h"
#include "save/SaveLoadManager.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

/// A level scene assembled the way the story levels are: managers, the level manager with its two
/// channels, the HUD canvas with the four panels under it, and dormant enemies.
std::string LevelScene(bool endless, int enemies, bool withPlayer = false) {
  // Both templates have to yield an object named DiedPanel, because the wiring below and the tests
  // reach it by that path whichever one is picked.
  std::string died = endless ? "templates/panels_died_endless.json" : "templates/panels_died.json";
  std::string enemyList;
  // The comma goes in front of each entry but the first, so two enemies give E0,E1 and none gives
  // an empty, still valid children array. With their component disabled the enemies only serve to
  // be counted, and a test can fetch one by name, such as Enemies/E0.
  for (int i = 0; i < enemies; ++i)
    enemyList += std::string(i ? "," : "") + R"({"name": "E)" + std::to_string(i) +
                 R"(", "components": [{"type": "Enemy", "enabled": false, "damage": 1}]})";
  // This block is spliced into the middle of the objects array, so it ends with its own comma;
  // without a player the empty string leaves the array valid.
  const std::string player = withPlayer ? R"(
    {"name": "FollowCamera", "template": "templates/follow_camera.json", "override": {"FollowCamera": {"follow": "/Player"}}},
    {"name": "Vignette", "template": "templates/vignette.json"},
    {"name": "Player", "template": "templates/player.json", "override": {"CharacterController": {
      "virtualCamera": "/FollowCamera:FollowCamera", "dashEndIndicator": "/DashEnd", "volume": "/Vignette:Volume"}}},
    {"name": "DashEnd", "template": "templates/dash_end.json"},)"
                                        : "";
  // References are written as paths from a root, with a suffix such as ":Text" where the field
  // wants a component instead of an object. The newScore line is spliced in with its own comma,
  // and only for endless levels, whose died panel has that badge.
  return R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Time", "components": [{"type": "TimeManager"}]},)" + player + R"(
    {"name": "Save", "components": [{"type": "SaveLoadManager"}]},
    {"name": "LevelManager", "components": [{"type": "LevelManager", "enemyList": "/Enemies",
      "isEndless": )" + std::string(endless ? "true" : "false") + R"(,
      "diedPanel": "/MainCanvas/DiedPanel", "succeedPanel": "/MainCanvas/SucceedPanel",
      "endlessLevelPanel": "/MainCanvas/EndlessPanel",
      "diedCircle": "/MainCanvas/DiedPanel/Buttons/Main", "rebornCircle": "/MainCanvas/DiedPanel/Buttons/Reborn",
      "succeedCircle": "/MainCanvas/SucceedPanel/Buttons/Main",
      "pauseGamePanel": "/MainCanvas/PausePanel", "pauseGamePanelCirlce": "/MainCanvas/PausePanel/Buttons/Main",
      "uiPanel": "/MainCanvas/HUD", "killPanel": "/MainCanvas/HUD/KillPanel",
      "killText": "/MainCanvas/HUD/KillPanel/KillText:Text", "heartList": "/MainCanvas/HUD/Hearts",
      )" + std::string(endless ? R"("newScore": "/MainCanvas/DiedPanel/Info/NewScore",)" : "") + R"(
      "audioSourceBGM": "/LevelManager/BGM:AudioSource", "audioSourceBreath": "/LevelManager/Breath:AudioSource",
      "clipBreath": "synth:breath_idle"}],
     "children": [{"name": "BGM", "components": [{"type": "AudioSource", "playOnAwake": false}]},
                  {"name": "Breath", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
    {"template": "templates/hud.json", "children": [
      {"template": ")" + died + R"("},
      {"template": "templates/panels_succeed.json"},
      {"template": "templates/panels_endless.json"},
      {"template": "templates/panels_pause.json"}]},
    {"name": "Enemies", "children": [)" + enemyList + R"(]}
  ]})";
}

// Builds its levels from text instead of scene files, so each test picks the mode, the enemy count
// and whether a player is present. The tracker's callback captures the fixture, which is why the
// links are reset in TearDown, before the members go away.
class LevelContent : public ::testing::Test {
 protected:
  // Types are registered before a scene names them, and the data path is set before a scene's save
  // manager can use it. The links are cleared first and the tracker installed after, since the
  // other order would drop the fake again.
  void SetUp() override {
    RegisterGameTypes();
    char tmpl[] = "/tmp/level_content_XXXXXX";
    // mkdtemp replaces the X characters in place, so the template must be a writable array, and it
    // holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dataDir_ = tmpl;
    Platform::SetPersistentDataPath(dataDir_ + "/");
    // The save data is static and outlives a test; without this, coins added by one test would
    // still be there in the next.
    SaveLoadManager::currentData = PlayerData();
    common::ResetLinks();
    tracker.Install();
    // The clock is read through the fixture at each call, so a test can change goalTime after the
    // level has been opened.
    tracker.levelTime = [this] { return goalTime; };
  }
  // The scene goes first, so whatever components do while being destroyed still finds the fakes
  // and the data folder. The error code keeps a failed removal from throwing.
  void TearDown() override {
    SceneManager::UnloadAll();
    common::ResetLinks();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  // The one frame lets Awake and Start run, so the manager is set up before the test touches it.
  LevelManager* OpenLevel(const std::string& name, bool endless, int enemies, bool withPlayer = false) {
    SceneManager::LoadFromJson(name, "level.json", Json::parse(LevelScene(endless, enemies, withPlayer)), 3);
    host.Step(1);
    return LevelManager::Instance();
  }
  // Walks down from the scene's roots, so hidden panels are found too. "MainCanvas/HUD/Hearts"
  // splits into the root "MainCanvas" and the child path "HUD/Hearts"; a path without a slash is
  // the root itself. The result is null when nothing matches, and TextOf and Press use it
  // unchecked, so they need a path that exists.
  static GameObject* At(const std::string& path) {
    for (GameObject* r : SceneManager::GetActiveScene().GetRootGameObjects()) {
      const auto slash = path.find('/');
      if (r->name != path.substr(0, slash)) continue;
      if (slash == std::string::npos) return r;
      if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
  }
  static std::string TextOf(const std::string& path) { return At(path)->GetComponent<ui::Text>()->text(); }
  static void Press(const std::string& path) { At(path)->GetComponent<ui::Button>()->Press(); }
  // The cast truncates, so half a frame is added to round to the nearest: 0.6 s becomes 36 frames
  // and 4.1 s becomes 246.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  testing_host::TestHost host;
  links::FakeGoalTracker tracker;  // the goal clock the panels read, unless the scene has its own
  std::string dataDir_;
  float goalTime = 0.0f;
};

TEST_F(LevelContent, TheHudAndPanelsRunAStoryLevel) {
  LevelManager* l = OpenLevel("Level_3", false, 4);
  ASSERT_TRUE(LevelManager::Present());
  EXPECT_EQ(l->levelCoins, 200);
  EXPECT_EQ(l->EnemyCount, 4);
  EXPECT_EQ(GameObject::FindWithTag("MainCanvas"), At("MainCanvas"));

  // five heart seals: a three-heart swordsman shows three
  l->SetUI_heart(3);
  int shown = 0;
  // Each activeSelf adds 0 or 1, so the sum is the number of visible seals.
  for (Transform* h : At("MainCanvas/HUD/Hearts")->transform()->children()) shown += h->gameObject()->activeSelf();
  EXPECT_EQ(shown, 3);

  // the pause button and the panel's own buttons
  Press("MainCanvas/HUD/PauseButton");
  EXPECT_TRUE(At("MainCanvas/PausePanel")->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  EXPECT_EQ(TextOf("MainCanvas/PausePanel/Figures/Time/Value"), "00:00");
  Press("MainCanvas/PausePanel/Buttons/Main");
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  // Time runs again as soon as the button is pressed, but the panel needs some frames to close
  // before it is switched off.
  Run(0.6f);
  EXPECT_FALSE(At("MainCanvas/PausePanel")->activeSelf());

  // two kills, a streak prompt, then failure: the figures appear four seconds into the panel
  links::EnemyDestroy();
  links::EnemyDestroy();
  EXPECT_EQ(TextOf("MainCanvas/HUD/KillPanel/KillText"), "2");
  SaveLoadManager::currentData.coins += 5;
  // The panel rounds to whole seconds: 83.5 becomes 84, shown as 01:24.
  goalTime = 83.5f;
  l->LevelFail();
  EXPECT_FALSE(At("MainCanvas/DiedPanel/Info")->activeSelf());
  Run(4.1f);
  EXPECT_TRUE(At("MainCanvas/DiedPanel/Info")->activeSelf());
  EXPECT_EQ(TextOf("MainCanvas/DiedPanel/Info/Kills/Value"), "2");
  EXPECT_EQ(TextOf("MainCanvas/DiedPanel/Info/Time/Value"), "01:24");
  EXPECT_EQ(TextOf("MainCanvas/DiedPanel/Info/Coins/Value"), "5");

  std::vector<std::string> videos;
  links::FakeOnline online;
  online.Install();
  online.playRewardedVideo = [&](const std::string& r) { videos.push_back(r); };
  // The button only asks for a video under the name "respawn"; the revival itself comes through
  // AdRebornVerify, which the swordsman test calls.
  Press("MainCanvas/DiedPanel/Buttons/Reborn");
  EXPECT_EQ(videos, std::vector<std::string>{"respawn"});
  Press("MainCanvas/DiedPanel/Buttons/Main");
  EXPECT_TRUE(l->isLoading);  // held reload of this level
}

TEST_F(LevelContent, TheSuccessAndEndlessPanelsButtons) {
  LevelManager* l = OpenLevel("Level_3", false, 1);
  // The level has a single enemy, so this one death clears it; the success panel is then given
  // about two seconds to appear.
  links::EnemyDestroy();
  Run(2.1f);
  ASSERT_TRUE(At("MainCanvas/SucceedPanel")->activeSelf());
  Transform* circle = At("MainCanvas/SucceedPanel/Buttons/Main")->transform();
  Press("MainCanvas/SucceedPanel/Buttons/Main");
  Run(0.9f);
  EXPECT_LT(circle->localScale().x, 0.2f);  // shrinking (the test's build has no scene after it)

  l->EndlessLevel();
  EXPECT_TRUE(At("MainCanvas/EndlessPanel")->activeSelf());
  // The button's stored call is inspected, not pressed, so no scene load starts. Comparing the
  // target with the live manager shows that the reference in the template was resolved.
  auto& calls = At("MainCanvas/EndlessPanel/Buttons/Main")->GetComponent<ui::Button>()->onClick.persistentCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "MyLoadScene");
  EXPECT_EQ(calls[0].arg, Json("Endless"));
  EXPECT_EQ(calls[0].target.get(), l);
}

TEST_F(LevelContent, TheEndlessResultPanelShowsTheBreakdownAndTheRecordBadge) {
  LevelManager* l = OpenLevel("Endless", true, 2);
  for (int i = 0; i < 3; ++i) links::EnemyDestroy();
  l->killDouble = 3;
  SaveLoadManager::currentData.coins += 6;
  std::vector<std::pair<int, int>> scores;
  links::FakeOnline online;
  online.Install();
  // The fake answers at once, from inside LevelFail, so the record badge is switched on before the
  // figures are revealed.
  online.updateScore = [&](int k, int c) {
    scores.emplace_back(k, c);
    LevelManager::Instance()->ShowNewKillScore();
  };
  int shares = 0;
  online.shareScore = [&] { ++shares; };
  l->LevelFail();
  EXPECT_EQ(scores, (std::vector<std::pair<int, int>>{{3, 3}}));
  Run(4.1f);
  EXPECT_EQ(TextOf("MainCanvas/DiedPanel/Info/Kills/Value"), "3");
  EXPECT_EQ(TextOf("MainCanvas/DiedPanel/Info/Streak/Value"), "3");
  EXPECT_EQ(TextOf("MainCanvas/DiedPanel/Info/Breakdown"), "-杀敌 3\n-连杀 3");
  EXPECT_EQ(TextOf("MainCanvas/DiedPanel/Info/Coins/Value"), "6");
  // The badge's parents have to be active as well, so this also needs the Info block to have been
  // revealed.
  EXPECT_TRUE(At("MainCanvas/DiedPanel/Info/NewScore")->activeInHierarchy());
  Press("MainCanvas/DiedPanel/Buttons/Share");
  EXPECT_EQ(shares, 1);
}

TEST_F(LevelContent, TheEndSceneLoadsAndItsButtonsReachTheLoader) {
  // Loaded by name from the game's own content, not assembled from text as the levels are.
  SceneManager::LoadScene("End");
  host.Step(1);
  EndGame* loader = FindObjectOfType<EndGame>();
  ASSERT_NE(loader, nullptr);
  ASSERT_NE(loader->_circle.get(), nullptr);
  Run(0.5f);
  EXPECT_LT(loader->_circle->localScale().x, 0.999f);  // pulsing
  // Counts the stored calls over the scene's buttons that point at this loader; a call with
  // another target, or none, adds nothing.
  int wired = 0;
  for (ui::Button* b : FindObjectsOfType<ui::Button>())
    for (auto& call : b->onClick.persistentCalls()) wired += call.target.get() == loader;
  EXPECT_EQ(wired, 3);
}

TEST_F(LevelContent, TheSwordsmansDeathFailsTheLevelAndAVideoBringsHimBack) {
  LevelManager* l = OpenLevel("Level_3", false, 2, true);
  CharacterController* cc = CharacterController::Instance();
  ASSERT_NE(cc, nullptr);
  // Its component is disabled in the scene, so it never attacks by itself and only serves as the
  // source of the hits.
  Enemy* foe = At("Enemies/E0")->GetComponent<Enemy>();
  auto heartsShown = [&] {
    int n = 0;
    for (Transform* h : At("MainCanvas/HUD/Hearts")->transform()->children()) n += h->gameObject()->activeSelf();
    return n;
  };
  Run(0.5f);
  EXPECT_EQ(heartsShown(), cc->healthMax);
  // Health is copied because it falls inside the loop. Compared with the live value, three hearts
  // would get only two hits: the third check would be 2 < 1.
  const int hearts = cc->health;
  for (int i = 0; i < hearts; ++i) {
    cc->HitByDamage(foe);
    Run(1.2f);  // past the invulnerability
  }
  EXPECT_TRUE(cc->isDied);
  EXPECT_EQ(heartsShown(), 0);
  Run(1.0f);  // the death sequence plays out, then the level fails
  EXPECT_TRUE(l->isLevelFinish);
  EXPECT_TRUE(At("MainCanvas/DiedPanel")->activeSelf());
  EXPECT_FALSE(cc->enabled());

  // Called directly in place of a finished video. No frame is run before the checks, so the
  // revival has to take effect within this call.
  l->AdRebornVerify();
  EXPECT_TRUE(cc->enabled());
  EXPECT_FALSE(cc->isDied);
  EXPECT_EQ(cc->health, cc->healthMax);
  EXPECT_EQ(heartsShown(), cc->healthMax);
  EXPECT_FALSE(At("MainCanvas/DiedPanel")->activeSelf());
  EXPECT_FALSE(l->isLevelFinish);

  // success takes the controls away
  links::EnemyDestroy();
  // Neither enemy has died so far, so it takes both deaths to clear the level after the revival.
  links::EnemyDestroy();
  Run(2.1f);
  EXPECT_TRUE(At("MainCanvas/SucceedPanel")->activeSelf());
  EXPECT_FALSE(cc->enabled());
}

TEST_F(LevelContent, TheDumpCarriesTheLevelRun) {
  // A scene without a level manager has to dump the section as null, not as a set of default
  // values.
  SceneManager::CreateEmpty("Nothing");
  EXPECT_TRUE(Application::DumpState()["level"].is_null());
  LevelManager* l = OpenLevel("Level_2", false, 2);
  // One of the two enemies dies, so the remaining count drops to 1 while the starting count stays
  // at 2.
  links::EnemyDestroy();
  l->PauseGamePanelShow(true);
  Json d = Application::DumpState()["level"];
  EXPECT_EQ(d["EnemyCount"], 1);
  EXPECT_EQ(d["enemyStartCount"], 2);
  EXPECT_EQ(d["killTotal"], 1);
  EXPECT_EQ(d["killNumber"], 1);
  EXPECT_EQ(d["killOnceMax"], 1);
  EXPECT_EQ(d["isLevelFinish"], false);
  EXPECT_EQ(d["isSucceed"], false);
  // Opening the pause panel does not set this flag; the pause shows up under panels, where the HUD
  // also remains on.
  EXPECT_EQ(d["isStop"], false);
  EXPECT_EQ(d["levelIndex"], 2);
  EXPECT_EQ(d["panels"]["pauseGamePanel"], true);
  EXPECT_EQ(d["panels"]["diedPanel"], false);
  EXPECT_EQ(d["panels"]["succeedPanel"], false);
  EXPECT_EQ(d["panels"]["endlessLevelPanel"], false);
  EXPECT_EQ(d["panels"]["uiPanel"], true);
}

}  // namespace
