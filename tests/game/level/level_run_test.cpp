// The level run: its start, kills and kill streaks, success and its first-clear pay, failure, the
// hearts, pause (Escape and losing the window), the respawn after a rewarded video, and the links
// that follow the level manager from scene to scene and are down when a scene has none.
#include <fstream>
#include <sstream>

#include "LevelFixture.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "level/LevelGoalManager.h"

using namespace engine;
using level_test::LevelFixture;

namespace {

// Exact in binary, so engine time sums to whole seconds without rounding.
constexpr float kStep = 1.0f / 16.0f;

using testing_host::ReadFile;

class LevelRun : public LevelFixture {
 protected:
  /// Writes a save file for the level to read at its start.
  void WriteRecord(int coins, int unlockedStoryMode) {
    PlayerData d;
    d.coins = coins;
    d.unlockedStoryMode = unlockedStoryMode;
    std::ofstream(SaveFile(), std::ios::binary | std::ios::trunc) << d.ToText();
  }
  LevelManager* OpenAtStep(const std::string& scene) {
    SceneManager::LoadScene(scene);
    host.Step(1, kStep);
    return LevelManager::Present() ? LevelManager::Instance() : nullptr;
  }
  void Kill(int n = 1) {
    for (int i = 0; i < n; ++i) links::EnemyDestroy();
  }
  std::vector<Enemy*> Enemies() const { return FindObjectsOfType<Enemy>(true); }
  AudioSource* Source(const char* child) const {
    return FindAny(std::string("LevelManager/") + child)->GetComponent<AudioSource>();
  }
  nlohmann::json FileRecord() const { return nlohmann::json::parse(ReadFile(SaveFile())); }
};

TEST_F(LevelRun, StartCountsTheEnemiesReadsTheLevelAndStartsTheMusic) {
  WriteRecord(40, 0);
  links::FakeSettings settings;
  settings.Install();
  settings.soundAllFactor = [] { return 0.8f; };
  Time::timeScale = 0.3f;
  LevelManager* l = Open("Level_1");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->EnemyCount, 3);  // the enemy on an inactive object is not counted
  EXPECT_EQ(l->enemyStartCount, 3);
  EXPECT_EQ(l->levelIndex, 1);
  EXPECT_EQ(l->levelCoins, 100);
  EXPECT_EQ(l->startCoins, 40);
  EXPECT_TRUE(l->isKillCountFinish);
  EXPECT_FALSE(l->isLevelFinish);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_FLOAT_EQ(ScaleOf("Canvas/HUD/KillPanel"), 0.0f);
  EXPECT_FALSE(Shown("Canvas/DiedPanel"));
  EXPECT_FALSE(Shown("Canvas/SucceedPanel"));
  EXPECT_EQ(calls.refreshes, 1);
  EXPECT_EQ(calls.missionStarts, 0);
  EXPECT_EQ(calls.bestKillAsks, 0);
  EXPECT_EQ(links::EnemyCount(), 3);
  EXPECT_EQ(links::EnemyStartCount(), 3);

  AudioSource* bgm = Source("BGM");
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_TRUE(bgm->loop);
  EXPECT_EQ(bgm->clip()->name(), "wall");
  EXPECT_LT(bgm->volume(), 0.05f);
  Run(10.5f);
  EXPECT_NEAR(bgm->volume(), 0.8f * 0.5f, 1e-4f);  // all × 0.5 × music, over audioFadeTime

  // the endless level keeps 100 as its start count and opens its missions and best score
  LevelManager* e = Open("Endless");
  EXPECT_EQ(e->EnemyCount, 2);
  EXPECT_EQ(e->enemyStartCount, 100);
  EXPECT_EQ(e->levelIndex, 0);
  EXPECT_EQ(calls.missionStarts, 1);
  EXPECT_EQ(calls.bestKillAsks, 1);
}

TEST_F(LevelRun, KillsAFractionUnderTheWindowApartMakeOneStreak) {
  struct Case {
    const char* name;
    int frames;
    float dt;
    int killNumber;
    std::vector<std::pair<int, bool>> streaks;  // before the last streak closes
  } cases[] = {
      {"2.9 s apart", 29, 0.1f, 2, {{1, false}, {2, false}}},
      {"3.0 s apart", 48, kStep, 1, {{1, false}, {1, true}, {1, false}}},
  };
  for (const Case& c : cases) {
    calls = {};
    LevelManager* l = OpenAtStep("Level_1");
    Kill();
    host.Step(c.frames, c.dt);
    Kill();
    EXPECT_EQ(l->killNumber, c.killNumber) << c.name;
    EXPECT_EQ(l->killTotal, 2) << c.name;
    EXPECT_EQ(l->killOnceMax, c.killNumber) << c.name;
    EXPECT_EQ(l->EnemyCount, 1) << c.name;
    EXPECT_EQ(calls.streaks, c.streaks) << c.name;
    EXPECT_EQ(TextAt("Canvas/HUD/KillPanel/KillText"), std::to_string(c.killNumber)) << c.name;

    // three seconds after the last kill the open streak closes, once
    host.Step(47, kStep);
    EXPECT_FALSE(l->isKillCountFinish) << c.name;
    host.Step(2, kStep);
    EXPECT_TRUE(l->isKillCountFinish) << c.name;
    EXPECT_EQ(calls.streaks.back(), std::make_pair(c.killNumber, true)) << c.name;
    EXPECT_TRUE(host.log().Contains("累计计算连杀成就" + std::to_string(c.killNumber))) << c.name;
    const size_t closes = calls.streaks.size();
    Run(5.0f);
    EXPECT_EQ(calls.streaks.size(), closes) << c.name;
    EXPECT_EQ(l->killNumber, c.killNumber) << c.name;  // kept until the next kill finds it lapsed
  }
}

TEST_F(LevelRun, TheStreakPromptPopsAtEachKillAndHidesThreeSecondsAfterTheLast) {
  OpenAtStep("Level_1");
  Kill();
  EXPECT_FLOAT_EQ(ScaleOf("Canvas/HUD/KillPanel"), 0.0f);
  host.Step(3, kStep);
  EXPECT_FLOAT_EQ(ScaleOf("Canvas/HUD/KillPanel"), 1.0f);  // 0 to 1 over 0.1 s
  host.Step(16, kStep);                                    // 1 s later, a second kill
  Kill();
  host.Step(3, kStep);
  EXPECT_EQ(TextAt("Canvas/HUD/KillPanel/KillText"), "2");
  host.Step(30, kStep);  // the first kill's 3 s are up: the prompt shows a later kill and stays
  EXPECT_FLOAT_EQ(ScaleOf("Canvas/HUD/KillPanel"), 1.0f);
  host.Step(20, kStep);
  EXPECT_FLOAT_EQ(ScaleOf("Canvas/HUD/KillPanel"), 0.0f);
}

TEST_F(LevelRun, TheLastKillStartsSuccessTwoSecondsLaterOnce) {
  LevelManager* l = OpenAtStep("Level_1");
  Kill(2);
  EXPECT_FALSE(l->isSucceed);
  Kill();
  EXPECT_EQ(l->EnemyCount, 0);
  EXPECT_TRUE(l->isSucceed);
  EXPECT_FALSE(l->isLevelFinish);
  host.Step(16, kStep);
  Kill();  // a kill inside the two seconds does not start a second success
  EXPECT_EQ(l->EnemyCount, 100);
  host.Step(15, kStep);  // 1.94 s after the last kill
  EXPECT_FALSE(Shown("Canvas/SucceedPanel"));
  host.Step(2, kStep);
  EXPECT_TRUE(Shown("Canvas/SucceedPanel"));
  EXPECT_TRUE(l->isLevelFinish);
  Run(6.0f);
  size_t opened = 0;
  for (auto& line : host.log().lines()) opened += line.text == "启动界面";
  EXPECT_EQ(opened, 1u);

  // the level goes quiet: enemies dormant, music out, the calm breath in, the circle pulsing
  for (Enemy* e : Enemies()) {
    if (e->gameObject()->activeInHierarchy()) {
      EXPECT_FALSE(e->isTrigger);
    }
  }
  EXPECT_FALSE(Source("BGM")->isPlaying());
  EXPECT_TRUE(Source("Breath")->isPlaying());
  EXPECT_EQ(Source("Breath")->clip()->name(), "breath_idle");
  EXPECT_TRUE(TweenManager::IsTweening(FindAny("Canvas/SucceedPanel/Circle")->transform()));
  EXPECT_EQ(calls.goalClock.front(), false);  // the goal clock stops as the panel opens
  EXPECT_TRUE(host.log().Contains("场景中没有带 Player 标签的玩家控制器", LogLevel::Warning));
}

TEST_F(LevelRun, AFirstClearPaysAndUnlocksAReplayPaysAndSavesNothing) {
  struct Case {
    const char* scene;
    int enemies;
    int unlockedBefore;
    int pay;
    int unlockedAfter;
    bool saved;
  } cases[] = {
      {"Level_1", 3, 0, 100, 1, true},
      {"Level_1", 3, 1, 0, 1, false},
      {"Level_1", 3, 4, 0, 4, false},
      {"Level_2", 2, 1, 150, 2, true},
  };
  for (const Case& c : cases) {
    WriteRecord(10, c.unlockedBefore);
    LevelManager* l = OpenAtStep(c.scene);
    SaveLoadManager::currentData.coins += 7;  // earned during the run, not yet saved
    Kill(c.enemies);
    host.Step(33, kStep);
    ASSERT_TRUE(l->isLevelFinish) << c.scene;
    const PlayerData& d = SaveLoadManager::currentData;
    EXPECT_EQ(d.coins, 17 + c.pay) << c.scene << " " << c.unlockedBefore;
    EXPECT_EQ(d.unlockedStoryMode, c.unlockedAfter) << c.scene << " " << c.unlockedBefore;
    auto file = FileRecord();
    EXPECT_EQ(file["coins"].get<int>(), c.saved ? 17 + c.pay : 10) << c.scene << " " << c.unlockedBefore;
    EXPECT_EQ(file["unlockedStoryMode"].get<int>(), c.saved ? c.unlockedAfter : c.unlockedBefore)
        << c.scene << " " << c.unlockedBefore;
  }
}

TEST_F(LevelRun, TheEndlessCountNeverRunsOut) {
  LevelManager* l = OpenAtStep("Endless");
  Kill(2);
  EXPECT_EQ(l->EnemyCount, 100);
  EXPECT_FALSE(l->isSucceed);
  Run(3.0f);
  EXPECT_FALSE(Shown("Canvas/SucceedPanel"));
  EXPECT_EQ(l->killTotal, 2);
}

TEST_F(LevelRun, AFallInTheMomentOfTheLastKillLeavesTheWinStanding) {
  LevelManager* l = OpenAtStep("Level_1");
  Kill(3);
  ASSERT_TRUE(l->isSucceed);
  links::LevelFail();  // the swordsman's hearts ran out as the last enemy fell
  EXPECT_FALSE(Shown("Canvas/DiedPanel"));
  EXPECT_FALSE(l->isLevelFinish);
  Run(2.5f);
  EXPECT_TRUE(Shown("Canvas/SucceedPanel"));
  EXPECT_FALSE(Shown("Canvas/DiedPanel"));
}

TEST_F(LevelRun, FailureStopsThePlayerAndEnemyClocksOpensThePanelAndSaves) {
  LevelManager* l = OpenAtStep("Level_1");
  SaveLoadManager::currentData.coins = 33;
  links::LevelFail();
  EXPECT_TRUE(l->isLevelFinish);
  EXPECT_TRUE(l->isStop);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_FLOAT_EQ(TimeManager::Instance()->playerTimeScale, 0.0f);
  EXPECT_FLOAT_EQ(TimeManager::Instance()->enemyTimeScale, 0.0f);
  EXPECT_TRUE(Shown("Canvas/DiedPanel"));
  for (Enemy* e : Enemies()) {
    if (e->gameObject()->activeInHierarchy()) {
      EXPECT_FALSE(e->isTrigger);
    }
  }
  EXPECT_EQ(FileRecord()["coins"].get<int>(), 33);
  EXPECT_TRUE(calls.scores.empty());  // story runs do not go to the leaderboard

  // both circles pulse on unscaled time: they swing even with the engine stopped
  Time::timeScale = 0.0f;
  host.Step(16, kStep);
  EXPECT_LT(ScaleOf("Canvas/DiedPanel/Circle"), 0.999f);
  EXPECT_LT(ScaleOf("Canvas/DiedPanel/Reborn"), 0.999f);
  EXPECT_GE(ScaleOf("Canvas/DiedPanel/Circle"), 0.95f);
}

TEST_F(LevelRun, AnEndlessFailureSendsTheRunToTheLeaderboard) {
  LevelManager* l = OpenAtStep("Endless");
  Kill(3);
  Run(4.0f);
  Kill();
  links::LevelFail();
  EXPECT_FALSE(Shown("Canvas/DiedPanel/Info/NewScore"));
  ASSERT_EQ(calls.scores.size(), 1u);
  EXPECT_EQ(calls.scores[0], std::make_pair(4, 3));
  l->ShowNewKillScore();  // the leaderboard's answer when the run beats the best
  EXPECT_TRUE(Shown("Canvas/DiedPanel/Info/NewScore"));
}

TEST_F(LevelRun, HeartsShowTheHealthAndBlowAwayWhenLost) {
  OpenAtStep("Level_1");
  links::SetUIHeart(2);
  EXPECT_TRUE(Shown("Canvas/HUD/Hearts/Heart0"));
  EXPECT_TRUE(Shown("Canvas/HUD/Hearts/Heart1"));
  EXPECT_FALSE(Shown("Canvas/HUD/Hearts/Heart2"));

  lm()->AnimUI_heartLoss(1, 1.0f);
  host.Step(8, kStep);
  EXPECT_GT(ScaleOf("Canvas/HUD/Hearts/Heart1"), 10.0f);  // ease out-expo: most of the way at half time
  lm()->SetUI_heart(3);                                     // a respawn in the middle of the animation
  host.Step(16, kStep);
  for (const char* h : {"Canvas/HUD/Hearts/Heart0", "Canvas/HUD/Hearts/Heart1", "Canvas/HUD/Hearts/Heart2"}) {
    EXPECT_TRUE(Shown(h)) << h;
    EXPECT_FLOAT_EQ(ScaleOf(h), 1.0f) << h;
    EXPECT_FLOAT_EQ(ImageAlpha(h), 1.0f) << h;
  }

  lm()->AnimUI_heartLoss(1, 1.0f);
  host.Step(17, kStep);
  EXPECT_FLOAT_EQ(ScaleOf("Canvas/HUD/Hearts/Heart0"), 1.0f);
  EXPECT_FLOAT_EQ(ScaleOf("Canvas/HUD/Hearts/Heart1"), 20.0f);
  EXPECT_FLOAT_EQ(ImageAlpha("Canvas/HUD/Hearts/Heart2"), 0.0f);
  EXPECT_TRUE(Shown("Canvas/HUD/Hearts/Heart2"));  // shown, transparent, until the next SetUI_heart
}

TEST_F(LevelRun, EscapeAndLosingTheWindowPauseARunningLevel) {
  LevelManager* l = OpenAtStep("Level_1");
  goalTime = 59.5f;
  SaveLoadManager::currentData.coins += 12;
  host.Key("Escape");
  host.Step(1, kStep);
  EXPECT_TRUE(Shown("Canvas/PausePanel"));
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  EXPECT_FLOAT_EQ(TimeManager::Instance()->playerTimeScale, 0.0f);
  EXPECT_EQ(calls.goalClock.back(), false);
  EXPECT_EQ(TextAt("Canvas/PausePanel/Time"), "01:00");  // filled at once, without fades
  EXPECT_EQ(TextAt("Canvas/PausePanel/Coins"), "12");
  EXPECT_EQ(TextAt("Canvas/PausePanel/Items"), "");
  EXPECT_FLOAT_EQ(ScaleOf("Canvas/PausePanel/Circle"), 1.0f);
  Kill();
  Run(5.0f);
  EXPECT_FALSE(l->isKillCountFinish);  // the streak window stands still while paused
  EXPECT_FLOAT_EQ(l->killCountTimer, 0.0f);

  host.Key("Escape");
  host.Step(1, kStep);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(calls.goalClock.back(), true);
  EXPECT_TRUE(Shown("Canvas/PausePanel"));
  host.Step(9, kStep);
  EXPECT_FALSE(Shown("Canvas/PausePanel"));
  EXPECT_NEAR(ScaleOf("Canvas/PausePanel/Circle"), 0.1f, 1e-4f);

  struct Case {
    const char* name;
    void (*send)();
  } cases[] = {
      {"focus lost", [] { Engine::SendApplicationFocus(false); }},
      {"sent to the background", [] { Engine::SendApplicationPause(true); }},
  };
  for (const Case& c : cases) {
    OpenAtStep("Level_1");
    c.send();
    EXPECT_TRUE(Shown("Canvas/PausePanel")) << c.name;
    EXPECT_FLOAT_EQ(Time::timeScale, 0.0f) << c.name;
    // on a result panel the level has ended: nothing opens
    OpenAtStep("Level_1");
    links::LevelFail();
    c.send();
    EXPECT_FALSE(Shown("Canvas/PausePanel")) << c.name;
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f) << c.name;
  }
}

TEST_F(LevelRun, TheEndlessPauseCutsTheMusicAndResumesItQuieter) {
  LevelManager* l = OpenAtStep("Endless");
  Run(10.5f);
  l->PauseGamePanelShow(true);
  host.Step(1, kStep);
  EXPECT_FALSE(Source("BGM")->isPlaying());
  links::FakeSettings settings;
  settings.Install();
  settings.soundBGMFactor = [] { return 0.5f; };
  l->PauseGamePanelShow(false);
  Run(10.5f);
  EXPECT_TRUE(Source("BGM")->isPlaying());
  EXPECT_NEAR(Source("BGM")->volume(), 1.0f * 0.2f * 0.5f, 1e-4f);
}

TEST_F(LevelRun, ARespawnAfterAVideoResumesTheLevelWithQuietMusic) {
  LevelManager* l = OpenAtStep("Level_1");
  l->AdReborn();
  EXPECT_EQ(calls.videos, std::vector<std::string>{"respawn"});
  links::LevelFail();
  Run(5.0f);
  ASSERT_TRUE(Shown("Canvas/DiedPanel/Info"));
  SaveLoadManager::currentData.coins = 61;
  links::FakeSettings settings;
  settings.Install();
  settings.soundAllFactor = [] { return 0.5f; };
  settings.soundBGMFactor = [] { return 0.3f; };
  l->AdRebornVerify();
  EXPECT_FALSE(l->isLevelFinish);
  EXPECT_FALSE(l->isStop);
  EXPECT_FALSE(Shown("Canvas/DiedPanel"));
  EXPECT_FALSE(Shown("Canvas/DiedPanel/Info"));  // reset for the next failure
  EXPECT_FLOAT_EQ(TimeManager::Instance()->playerTimeScale, 1.0f);
  EXPECT_FLOAT_EQ(TimeManager::Instance()->enemyTimeScale, 1.0f);
  for (Enemy* e : Enemies()) {
    if (e->gameObject()->activeInHierarchy()) {
      EXPECT_TRUE(e->isTrigger);
    }
  }
  EXPECT_EQ(calls.goalClock.back(), true);
  EXPECT_EQ(FileRecord()["coins"].get<int>(), 61);
  Run(10.5f);
  EXPECT_TRUE(Source("BGM")->isPlaying());
  EXPECT_NEAR(Source("BGM")->volume(), 0.2f, 1e-4f);  // fixed, whatever the settings
  EXPECT_FALSE(Source("Breath")->isPlaying());
}

TEST_F(LevelRun, AStoryLevelWhoseNameHasNoNumberSkipsItsNumberAndCoins) {
  LevelManager* l = OpenAtStep("Level_x");
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(host.log().Contains("Level_x", LogLevel::Error));
  EXPECT_EQ(l->levelIndex, 0);
  EXPECT_EQ(l->levelCoins, 0);
  EXPECT_EQ(l->EnemyCount, 1);  // the steps before it ran
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

TEST_F(LevelRun, TheLevelsPropsReachTheRunThroughTheLinks) {
  LevelManager* l = OpenAtStep("Level_1");
  EXPECT_EQ(links::EnemyList(), FindAny("Enemies")->transform());
  links::HideUI();
  EXPECT_FALSE(Shown("Canvas/HUD"));
  links::StopHideUI();
  EXPECT_TRUE(Shown("Canvas/HUD"));
  // the finish zone: success at once, marked first so that nothing starts it again
  EXPECT_FALSE(links::IsSucceed());
  links::SetSucceed(true);
  links::LevelSucceed();
  EXPECT_TRUE(l->isSucceed);
  EXPECT_TRUE(l->isLevelFinish);
  EXPECT_TRUE(Shown("Canvas/SucceedPanel"));

  OpenAtStep("Level_1");
  EXPECT_FALSE(links::IsStop());
  links::LevelFail();
  EXPECT_TRUE(links::IsStop());  // the enemy producer stops
}

TEST_F(LevelRun, WithoutALevelManagerThereIsNoneAndTheLinksAreDown) {
  host.EmptyScene();
  host.Step(1);
  EXPECT_EQ(LevelManager::Instance(), nullptr);
  EXPECT_FALSE(LevelManager::Present());
  EXPECT_EQ(links::Run(), nullptr);
  links::EnemyDestroy();  // skipped, and nothing breaks
  links::LevelFail();
  links::SetUIHeart(2);
  EXPECT_EQ(links::EnemyCount(), 0);

  // links follow the scene: the next level's manager installs its own, an unloaded one clears them
  OpenAtStep("Level_1");
  EXPECT_EQ(links::EnemyCount(), 3);
  OpenAtStep("Level_2");
  EXPECT_EQ(links::EnemyCount(), 2);
  host.EmptyScene();
  EXPECT_FALSE(LevelManager::Present());
  EXPECT_EQ(links::Run(), nullptr);
  EXPECT_FLOAT_EQ(links::EnemyFadeTime(), 0.0f);
  EXPECT_FALSE(links::LevelPresent());
  EXPECT_EQ(links::EnemyList(), nullptr);
}

}  // namespace

namespace {

// With the goal tracker in the scene: it closes streaks into coins and the level run's killDouble,
// and its level clock is what the panels show and what pause stops.
class LevelWithGoals : public LevelRun {
 protected:
  LevelGoalManager* AddTracker() {
    return GameObject::Create("Goals")->AddComponent<LevelGoalManager>();
  }
};

TEST_F(LevelWithGoals, ClosedStreaksPayThroughTheTrackerAndItsClockStopsWithThePause) {
  LevelManager* l = OpenAtStep("Level_1");
  LevelGoalManager* goals = AddTracker();
  host.Step(1, kStep);
  l->EnemyCount = 10;  // the level must not end under the test
  const int coins = SaveLoadManager::currentData.coins;
  Kill();  // a streak of one closes without coins
  Run(3.2f);
  EXPECT_EQ(SaveLoadManager::currentData.coins, coins);
  Kill();
  host.Step(16, kStep);
  Kill();  // a streak of two pays two
  Run(3.2f);
  EXPECT_EQ(SaveLoadManager::currentData.coins, coins + 2);
  EXPECT_EQ(goals->killsChainNow, 2);
  EXPECT_EQ(l->killDouble, 0);  // the story level keeps no streak total

  const float before = goals->time;
  EXPECT_GT(before, 7.0f);
  l->PauseGamePanelShow(true);
  Run(2.0f);
  EXPECT_FLOAT_EQ(goals->time, before);
  EXPECT_EQ(TextAt("Canvas/PausePanel/Time"), PanelShow::LevelTimeText(before));
  l->PauseGamePanelShow(false);
  Run(1.0f);
  EXPECT_GT(goals->time, before + 0.9f);

  LevelManager* e = OpenAtStep("Endless");
  AddTracker();
  host.Step(1, kStep);
  Kill(2);
  Run(3.2f);
  EXPECT_EQ(e->killDouble, 2);
}

}  // namespace
