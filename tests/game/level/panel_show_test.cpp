// The result and pause panels: the level time as shown, the endless coin breakdown, and the fade-in
// timeline (backdrop, then the parts' pictures, then the hidden parts with the run's figures).
#include "LevelFixture.h"
#include "engine/core/Time.h"

using namespace engine;
using level_test::LevelFixture;

namespace {

// Rounding to a whole second comes before the split into minutes: 59.5 goes to the even 60 and
// reads 01:00, never 00:60. 60.5 drops to the same 60, while 61.5 climbs to 62. Minutes have no
// hours field above them, so 3600 s reads 60:00.
TEST(PanelShowTime, WholeSecondsWithHalvesToEvenAsMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* shown;
  } cases[] = {
      {59.5f, "01:00"}, {58.5f, "00:58"}, {0.4f, "00:00"},  {0.5f, "00:00"},
      {60.5f, "01:00"}, {61.5f, "01:02"}, {125.2f, "02:05"}, {3600.0f, "60:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(PanelShow::LevelTimeText(c.seconds), c.shown) << c.seconds;
}

class Panels : public LevelFixture {};

TEST_F(Panels, TheEndlessResultBreaksTheCoinsDown) {
  struct Case {
    int kills, streaks, goals;
    const char* breakdown;
  } cases[] = {
      {12, 7, 0, "-杀敌 12\n-连杀 7"},
      {0, 0, 30, "\n-成就 30"},  // no kills: the text begins with a line break
      {5, 0, 0, "-杀敌 5"},
      {3, 4, 5, "-杀敌 3\n-连杀 4\n-成就 5"},
      {0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    LevelManager* l = Open("Endless");
    // The counters are written directly instead of being earned by kills, so each breakdown line
    // can be tested on its own, including pairs that play could hardly produce.
    l->killTotal = c.kills;
    l->killDouble = c.streaks;
    l->killMission = c.goals;
    // Kept apart from killDouble: the Streak figure shows this value, while the 连杀 line shows the
    // streak total.
    l->killOnceMax = 6;
    // Added to the purse, not assigned, so the expected gain does not depend on what the level
    // started with.
    SaveLoadManager::currentData.coins += c.kills + c.streaks + c.goals;
    l->LevelFail();
    // Just past the whole timeline: about two seconds for the backdrop, then two for the parts.
    Run(4.1f);
    EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Items"), c.breakdown) << c.kills << " " << c.streaks << " " << c.goals;
    EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Kills"), std::to_string(c.kills));
    EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Streak"), "6");
    EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Coins"), std::to_string(c.kills + c.streaks + c.goals));
  }
  EXPECT_FALSE(host.log().Contains("启动界面"));  // the endless form opens without that line
}

// The checks fall at 1.0, 2.05, 3.05 and 4.05 s after the failure: inside the backdrop's fade,
// just after it, inside the parts' fade, and just after the reveal.
TEST_F(Panels, AResultPanelFadesInThenRevealsItsFigures) {
  LevelManager* l = Open("Level_1");
  links::EnemyDestroy();
  links::EnemyDestroy();
  SaveLoadManager::currentData.coins += 9;
  goalTime = 75.4f;
  l->LevelFail();
  EXPECT_TRUE(host.log().Contains("启动界面"));
  EXPECT_FLOAT_EQ(ImageAlpha("Canvas/DiedPanel"), 0.0f);
  for (const char* part : {"Canvas/DiedPanel/Card", "Canvas/DiedPanel/Circle", "Canvas/DiedPanel/修炼界面"})
    EXPECT_FLOAT_EQ(ImageAlpha(part), 0.0f) << part;

  Run(1.0f);
  EXPECT_GT(ImageAlpha("Canvas/DiedPanel"), 0.05f);
  EXPECT_LT(ImageAlpha("Canvas/DiedPanel"), 0.5f);
  Run(1.05f);
  EXPECT_NEAR(ImageAlpha("Canvas/DiedPanel"), 128.0f / 255.0f, 1e-3f);  // back to the designer's alpha
  EXPECT_LT(ImageAlpha("Canvas/DiedPanel/Card"), 0.1f);  // its own fade has just begun
  Run(1.0f);
  EXPECT_GT(ImageAlpha("Canvas/DiedPanel/Card"), 0.2f);
  EXPECT_LT(ImageAlpha("Canvas/DiedPanel/Card"), 1.0f);
  EXPECT_FALSE(Shown("Canvas/DiedPanel/Info"));
  // The placeholder is still there at 3.05 s: the figures are written at the reveal, not when the
  // panel opens.
  EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Kills"), "-");

  Run(1.0f);
  EXPECT_FLOAT_EQ(ImageAlpha("Canvas/DiedPanel/Card"), 1.0f);
  EXPECT_TRUE(Shown("Canvas/DiedPanel/Info"));
  EXPECT_FALSE(Shown("Canvas/DiedPanel/修炼界面"));
  EXPECT_FLOAT_EQ(ImageAlpha("Canvas/DiedPanel/修炼界面"), 0.0f);
  EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Kills"), "2");  // enemyStartCount - EnemyCount
  EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Time"), "01:15");
  EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Coins"), "9");
  EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Items"), "");
  EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Streak"), "-");  // the story form leaves the streak alone
  EXPECT_TRUE(Shown("Canvas/DiedPanel/Info/Totals"));
  EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Totals/Count"), "2");
}

TEST_F(Panels, TheLevelsOwnFiguresFollowUnscaledTimeThePanelsScaledTime) {
  LevelManager* l = Open("Level_1");
  links::EnemyDestroy();
  l->LevelFail();
  // Set after LevelFail, which leaves the scale at 1. At half speed 4.1 s of real time is only
  // 2.05 s for the panel, so its backdrop is barely done while the level's own totals are already
  // due.
  Time::timeScale = 0.5f;
  Run(4.1f);
  // Totals counts as shown although its parent Info is still hidden, so Shown here reads the
  // object's own active flag, not that of its ancestors.
  EXPECT_TRUE(Shown("Canvas/DiedPanel/Info/Totals"));
  EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Totals/Count"), "1");
  EXPECT_FALSE(Shown("Canvas/DiedPanel/Info"));
  // 8.2 s real is now 4.1 s scaled, enough for the reveal.
  Run(4.1f);
  EXPECT_TRUE(Shown("Canvas/DiedPanel/Info"));
}

TEST_F(Panels, ButtonsOfAPanelShrinkItsCircleAndHideItsInfo) {
  LevelManager* l = Open("Level_1");
  l->LevelFail();
  Run(4.1f);
  auto* show = FindAny("Canvas/DiedPanel")->GetComponent<PanelShow>();
  // The circle pulses by a tween on its scale. Ending that first leaves the shrink as the only
  // writer, so the final 0.1 can be checked closely.
  TweenManager::Kill(FindAny("Canvas/DiedPanel/Circle")->transform());
  show->PanelFadeOut();
  Run(0.55f);
  EXPECT_NEAR(ScaleOf("Canvas/DiedPanel/Circle"), 0.1f, 1e-4f);
  show->PanelReset();
  EXPECT_FALSE(Shown("Canvas/DiedPanel/Info"));
  show->ShowTimeInfo();
  EXPECT_EQ(TextAt("Canvas/DiedPanel/Info/Time"), "00:00");

  // the endless-mode panel opens with the story form and no kills
  l->EndlessLevel();
  EXPECT_TRUE(Shown("Canvas/EndlessPanel"));
  EXPECT_FLOAT_EQ(ImageAlpha("Canvas/EndlessPanel"), 0.0f);
  Run(2.1f);
  EXPECT_NEAR(ImageAlpha("Canvas/EndlessPanel"), 128.0f / 255.0f, 1e-3f);
}

}  // namespace
