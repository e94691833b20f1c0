// Scene changes by the held load: the next scene is let in no sooner than loadTime after the request,
// a second request while loading is ignored, the last scene of the build only shrinks its circle,
// the level's restarts, and the closing scene's buttons.
#include "LevelFixture.h"
#include "engine/core/Engine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenHandle.h"
#include "level/EndGame.h"

using namespace engine;
using level_test::LevelFixture;

namespace {

class Transitions : public LevelFixture {
 protected:
  /// Finishes the level so the success panel (and its circle) is up.
  void Succeed(int enemies) {
    for (int i = 0; i < enemies; ++i) links::EnemyDestroy();
    Run(2.1f);
    ASSERT_TRUE(Shown("Canvas/SucceedPanel"));
  }
  const std::string& Active() const { return SceneManager::GetActiveScene().name(); }
  /// A long tween of something outside the scene, so only a kill (not the scene change) ends it.
  TweenHandle Bystander() {
    return Tween::To(nullptr, [this] { return bystander_; }, [this](float v) { bystander_ = v; }, 5.0f, 30.0f);
  }
  float bystander_ = 0.0f;
};

TEST_F(Transitions, TheNextLevelIsShownNoSoonerThanLoadTimeAndLoadsOnce) {
  LevelManager* l = Open("Level_1");
  Succeed(3);
  // something else animating: the level's release of the load ends every tween
  TweenHandle other = Bystander();

  l->NextLevel();
  l->NextLevel();  // a second press while the first load is held
  EXPECT_TRUE(l->isLoading);
  Run(0.5f);
  EXPECT_LT(ScaleOf("Canvas/SucceedPanel/Circle"), 0.7f);  // the circle shrinks meanwhile
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the background parse is long done
  Run(0.4f);
  EXPECT_EQ(Active(), "Level_1");
  EXPECT_TRUE(l->async && l->async->progress() >= 0.9f);
  EXPECT_TRUE(static_cast<bool>(other));
  ASSERT_TRUE(RunUntilScene("Level_2", 30));
  EXPECT_FALSE(static_cast<bool>(other));
  EXPECT_GE(Time::unscaledTime, 2.1f + 1.0f);

  // the new scene stays: no second activation replaces it
  GameObject* level2 = GameObject::Find("LevelManager");
  Run(3.0f);
  EXPECT_EQ(Active(), "Level_2");
  EXPECT_EQ(GameObject::Find("LevelManager"), level2);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
  EXPECT_FALSE(LevelManager::Instance()->isLoading);
}

TEST_F(Transitions, TheLevelManagerKillsEveryTweenAsItReleasesTheLoad) {
  LevelManager* l = Open("Level_1");
  engine::Ref<LevelManager> alive = l;
  TweenHandle other = Bystander();
  l->MyLoadScene("Level_2");
  Run(1.05f);
  EXPECT_FALSE(static_cast<bool>(other));
  // released: either still here with the flag down, or already replaced by the new scene
  EXPECT_TRUE(!alive || !alive->isLoading);
  EXPECT_TRUE(RunUntilScene("Level_2"));
}

TEST_F(Transitions, RestartFromAResultPanelIsHeldFromThePausePanelImmediate) {
  struct Case {
    const char* name;
    void (*finish)(LevelManager*);
    const char* circle;
    bool held;
  } cases[] = {
      {"failure", [](LevelManager* l) { l->LevelFail(); }, "Canvas/DiedPanel/Circle", true},
      {"pause", [](LevelManager* l) { l->PauseGamePanelShow(true); }, nullptr, false},
  };
  for (const Case& c : cases) {
    LevelManager* l = Open("Level_2");
    links::EnemyDestroy();
    c.finish(l);
    Run(0.5f);
    engine::Ref<GameObject> before = GameObject::Find("LevelManager");
    engine::Ref<LevelManager> alive = l;
    l->RestartGame();
    // outside a frame an immediate restart replaces the scene at once; a held one keeps it for now
    if (c.held) {
      ASSERT_TRUE(alive) << c.name;
      EXPECT_FALSE(alive->isLevelFinish) << c.name;
    }
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f) << c.name;
    host.Step(1);
    if (c.held) {
      EXPECT_EQ(GameObject::Find("LevelManager"), before.get()) << c.name;
      Run(0.5f);
      EXPECT_LT(ScaleOf(c.circle), 0.8f) << c.name;
      EXPECT_TRUE(RunUntilScene("Level_2", 120)) << c.name;
      Run(0.6f);
    }
    // a fresh copy of the same scene, with every count back to its start
    EXPECT_FALSE(before) << c.name;  // the old manager went with its scene
    EXPECT_EQ(Active(), "Level_2") << c.name;
    EXPECT_EQ(LevelManager::Instance()->EnemyCount, 2) << c.name;
    EXPECT_FALSE(Shown("Canvas/DiedPanel")) << c.name;
  }
}

TEST_F(Transitions, ADelayedRestartAndTheWayBackToTheStartScreen) {
  LevelManager* l = Open("Level_1");
  l->LevelFail();
  l->RestartGame(1.5f);
  Run(1.4f);
  EXPECT_TRUE(l->isLevelFinish);
  EXPECT_FALSE(l->isLoading);
  Run(0.2f);
  EXPECT_FALSE(l->isLevelFinish);
  EXPECT_TRUE(l->isLoading);
  EXPECT_TRUE(RunUntilScene("Level_1", 120));

  l = Open("Level_2");
  l->MyLoadStartSceneDelay(0.5f);
  Run(0.4f);
  EXPECT_FALSE(l->isLoading);
  EXPECT_TRUE(RunUntilScene("Start", 180));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
}

TEST_F(Transitions, TheClosingSceneLoadsOnQuitsAndLeavesOtherTweensAlone) {
  // from the first scene of the build its next-level button starts build index 1
  SceneManager::LoadScene("Start");
  host.Step(1);
  EndGame* start = FindObjectOfType<EndGame>();
  ASSERT_NE(start, nullptr);
  Run(0.5f);
  EXPECT_LT(ScaleOf("Canvas/Circle"), 0.999f);  // the circle pulses from the first frame
  TweenHandle other = Bystander();
  engine::Ref<EndGame> alive = start;
  start->NextLevel();
  start->NextLevel();
  Run(1.05f);
  EXPECT_TRUE(static_cast<bool>(other));  // released without killing tweens
  EXPECT_TRUE(!alive || !alive->isLoading);  // released; the new scene may already stand in its place
  EXPECT_TRUE(RunUntilScene("Level_1"));

  // from the closing scene it goes on to the endless level, the scene after it
  SceneManager::LoadScene("End");
  host.Step(1);
  EndGame* end = FindObjectOfType<EndGame>();
  end->NextLevel();
  EXPECT_TRUE(end->isLoading);
  Run(0.9f);
  EXPECT_LT(ScaleOf("Canvas/Circle"), 0.15f);  // nearly shrunk as the load is let in
  EXPECT_TRUE(RunUntilScene("Endless"));

  SceneManager::LoadScene("End");
  host.Step(1);
  end = FindObjectOfType<EndGame>();
  end->QuitGame();
  Run(0.9f);
  EXPECT_FALSE(Engine::quitRequested());
  Run(0.2f);
  EXPECT_TRUE(Engine::quitRequested());
  EXPECT_NEAR(ScaleOf("Canvas/Circle"), 0.1f, 1e-4f);
}

TEST_F(Transitions, TheLastScenesNextLevelOnlyShrinksTheCircle) {
  LevelManager* l = Open("Endless");  // the last scene of the build
  ASSERT_EQ(SceneManager::GetActiveScene().buildIndex(), SceneManager::sceneCountInBuildSettings() - 1);
  l->NextLevel();
  EXPECT_FALSE(l->isLoading);
  Run(1.5f);
  EXPECT_EQ(Active(), "Endless");
  EXPECT_NEAR(ScaleOf("Canvas/SucceedPanel/Circle"), 0.1f, 1e-4f);

  // a request for a scene the build does not have fails and the level keeps running
  l->MyLoadScene(99);
  EXPECT_TRUE(host.log().Contains("no scene at build index 99", LogLevel::Error));
  Run(1.5f);
  EXPECT_EQ(Active(), "Endless");
  EXPECT_FALSE(l->isLoading);
}

}  // namespace
