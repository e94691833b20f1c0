// The pause panel and the level's end: a result that comes while the level is paused takes the
// pause away (its panel at once, the paused mark with it), and the two-second wait before a story
// level's success stands still under the pause.
#include "LevelFixture.h"
#include "common/TimeManager.h"

using namespace engine;
using level_test::LevelFixture;

namespace {

constexpr float kStep = 1.0f / 16.0f;

class LevelPauseResult : public LevelFixture {
 protected:
  LevelManager* OpenLevel() {
    SceneManager::LoadScene("Level_1");
    host.Step(1, kStep);
    return LevelManager::Present() ? LevelManager::Instance() : nullptr;
  }
  void Escape() {
    host.Key("Escape");
    host.Step(1, kStep);
  }
};

TEST_F(LevelPauseResult, AResultReachedWhilePausedClosesThePausePanel) {
  struct Case {
    const char* what;
    void (LevelManager::*end)();
    const char* panel;
  };
  const Case cases[] = {
      {"success", &LevelManager::LevelSucceed, "Canvas/SucceedPanel"},
      {"failure", &LevelManager::LevelFail, "Canvas/DiedPanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelManager* l = OpenLevel();
    ASSERT_NE(l, nullptr);
    Escape();
    ASSERT_TRUE(Shown("Canvas/PausePanel"));
    ASSERT_TRUE(TimeManager::Instance()->paused);
    (l->*c.end)();
    EXPECT_FALSE(Shown("Canvas/PausePanel")) << "never over the result";
    EXPECT_FALSE(TimeManager::Instance()->paused);
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f) << "the result's panel animates";
    Run(1.0f, kStep);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    Escape();  // the level has ended: Escape opens nothing
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
  }
}

TEST_F(LevelPauseResult, TheWaitBeforeSuccessStandsStillUnderThePause) {
  LevelManager* l = OpenLevel();
  ASSERT_NE(l, nullptr);
  for (int i = l->EnemyCount; i > 0; --i) l->EnemyDestroy();
  ASSERT_TRUE(l->isSucceed);
  Run(1.0f, kStep);
  Escape();
  Run(5.0f, kStep);
  EXPECT_FALSE(Shown("Canvas/SucceedPanel")) << "paused a second into the two";
  EXPECT_TRUE(Shown("Canvas/PausePanel"));

  Escape();
  Run(1.2f, kStep);
  EXPECT_TRUE(Shown("Canvas/SucceedPanel"));
  EXPECT_FALSE(Shown("Canvas/PausePanel"));
}

}  // namespace
