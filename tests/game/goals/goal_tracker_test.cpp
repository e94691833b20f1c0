// The goal tracker in a level: what the dash and the level run report to it, the level clock, and
// which goals complete where (never in a story level, on the frame the measure reaches its amount).
#include <algorithm>

#include "combat/CharacterController.h"
#include "enemies/Enemy.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "goal_fixture.h"
#include "level/GoalDump.h"

using namespace engine;
using goal_test::Catalogue;
using goal_test::GoalScene;

namespace {

/// One goal of every kind the table can name, each met by the smallest measure.
std::shared_ptr<goal_test::LevelGoalDB> EveryKindAtOne() {
  std::vector<std::string> rows;
  int i = 0;
  for (int t = 0; t <= static_cast<int>(LevelGoalType::totalSingIn); ++t) {
    const std::string key = goal_test::LevelGoalDB::KeyOf(static_cast<LevelGoalType>(t));
    if (key.empty()) continue;  // the score has no key
    const std::string id = std::to_string(i++);
    rows.push_back("g" + id + ",目标,说明," + key + ",,,1,0.001");
  }
  return Catalogue(rows);
}

/// Enemies of the given kinds, parked inactive so that only their kind matters.
std::vector<Enemy*> EnemiesOfKinds(std::initializer_list<int> kinds) {
  std::vector<Enemy*> out;
  for (int k : kinds) {
    GameObject* g = GameObject::Create("Enemy" + std::to_string(k));
    g->SetActive(false);
    Enemy* e = g->AddComponent<Enemy>();
    e->enemyType = k;
    out.push_back(e);
  }
  return out;
}

TEST_F(GoalScene, StoryLevelCompletesNoGoalButItsClockRuns) {
  Start(EveryKindAtOne(), /*endless=*/false);
  record().signInDays = 40;
  const float dt = 0.0625f;
  links::KillEnemyCount(4, EnemiesOfKinds({1, 2, 3, 4}));
  links::UseUlt();
  links::Bounce();
  links::KillEnemyCountLast(15, false);
  links::KillEnemyCountLast(15, true);
  host.Step(80, dt);

  for (const LevelGoal& g : goals()) EXPECT_FALSE(g.completed) << g.id;
  EXPECT_TRUE(record().finishedAchievement.empty());
  EXPECT_TRUE(reported.empty());
  EXPECT_FLOAT_EQ(tracker->time, 1.0f / 60.0f + 80 * dt);  // the first frame ran at the default step
  EXPECT_EQ(tracker->unhurtTime, 0.0f);                    // counted in the endless level only
  // The story level pays the dash and the streak, and counts nothing else but bounces and full dashes.
  EXPECT_EQ(record().coins, 4 + 15);
  EXPECT_EQ(tracker->highestKillStreak, 4);
  EXPECT_EQ(tracker->killsChainNow, 15);
  EXPECT_EQ(tracker->killAmount, 0);
  EXPECT_EQ(tracker->score, 0);
  EXPECT_EQ(tracker->DaoKillTimes, 0);
  EXPECT_EQ(record().totalEnemyKills, 0);
  EXPECT_EQ(record().streak3Times, 0);
  EXPECT_EQ(level.killDouble, 0);
  EXPECT_EQ(tracker->bounceTime, 1);
  EXPECT_EQ(tracker->ultTimes, 1);
  EXPECT_EQ(record().totalUltTimes, 1);

  // The same run in the endless level: every goal whose measure is already there completes at once,
  // the sign-in goal among them; the kinds the story level did not count stay open.
  level.endless = true;
  host.Step(1, dt);
  for (const LevelGoal& g : goals()) EXPECT_EQ(g.completed, tracker->MeasuredValue(g.type) >= g.amount) << g.id;
  EXPECT_TRUE(goals().back().completed);  // 累计登录
  EXPECT_FALSE(goals()[1].completed);     // 单局杀敌数
}

TEST_F(GoalScene, WithoutALevelRunNothingIsEvaluatedAndTheClockStands) {
  Start(EveryKindAtOne(), true, /*linkLevel=*/false);
  record().signInDays = 10;
  host.Step(30);
  for (const LevelGoal& g : goals()) EXPECT_FALSE(g.completed) << g.id;
  EXPECT_EQ(tracker->time, 0.0f);
  EXPECT_TRUE(tracker->hasStartedTime);
  // Reports still count as in the endless level.
  tracker->KillEnemyCount(3, {});
  EXPECT_EQ(tracker->killAmount, 3);
  EXPECT_EQ(tracker->score, 6);
}

TEST_F(GoalScene, TimeGoalCompletesOnTheFrameTheRunReachesItAndPauseStopsTheClock) {
  Start(Catalogue({"survive,一炷香,坚持六十秒,单局存活时间,,,20,60"}), true);
  const float dt = 0.0625f;       // exact in binary, so 60 s is reached on a known frame
  links::GoalRefreshLevel();      // the level run's start: the clock from 0 on the next frames
  // Bullet time slows the engine, not the level clock: it counts unscaled time.
  Time::timeScale = 0.25f;
  host.Step(480, dt);  // 30 s
  EXPECT_FLOAT_EQ(tracker->time, 30.0f);

  // The pause panel stops the clock (and the engine); closing it starts it again.
  links::GoalSetStartedTime(false);
  Time::timeScale = 0.0f;
  host.Step(200, dt);
  EXPECT_FLOAT_EQ(tracker->time, 30.0f);
  links::GoalSetStartedTime(true);
  Time::timeScale = 1.0f;

  host.Step(479, dt);
  EXPECT_FLOAT_EQ(tracker->time, 60.0f - dt);
  EXPECT_FALSE(goals()[0].completed);
  const int coins = record().coins;
  host.Step(1, dt);
  EXPECT_FLOAT_EQ(tracker->time, 60.0f);
  EXPECT_TRUE(goals()[0].completed);
  EXPECT_EQ(record().coins, coins + 20);
}

TEST_F(GoalScene, StreakClosesPayCoinsAndRaiseTheLifetimeCounters) {
  struct Case {
    int chain;
    int s3, s5, s8, s10, s15;
  };
  const Case cases[] = {{1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0},  {3, 1, 0, 0, 0, 0}, {5, 1, 1, 0, 0, 0},
                        {8, 1, 1, 1, 0, 0}, {10, 1, 1, 1, 1, 0}, {15, 1, 1, 1, 1, 1}};
  Start(Catalogue({"far,远,远,单局存活时间,,,1,100000"}), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain);
    record() = PlayerData();
    level.killDouble = 0;
    tracker->RefreshLevel();
    // Each kill tells the running streak: the run's longest grows, nothing is paid yet.
    for (int k = 1; k <= c.chain; ++k) links::KillEnemyCountLast(k, false);
    EXPECT_EQ(tracker->killsChainNow, c.chain);
    EXPECT_EQ(record().coins, 0);
    links::KillEnemyCountLast(c.chain, true);
    const int paid = c.chain >= 2 ? c.chain : 0;
    EXPECT_EQ(record().coins, paid);
    EXPECT_EQ(level.killDouble, paid);
    EXPECT_EQ(record().streak3Times, c.s3);
    EXPECT_EQ(record().streak5Times, c.s5);
    EXPECT_EQ(record().streak8Times, c.s8);
    EXPECT_EQ(record().streak10Times, c.s10);
    EXPECT_EQ(record().streak15Times, c.s15);
  }
  // A shorter streak later in the run leaves the longest as it was.
  links::KillEnemyCountLast(4, true);
  EXPECT_EQ(tracker->killsChainNow, 15);
}

TEST_F(GoalScene, DashReportsScoreOneForASingleStrikeAndTwiceThatForMore) {
  struct Case {
    int strikes, score;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 4}, {4, 8}};
  Start(Catalogue({"far,远,远,单局存活时间,,,1,100000"}), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strikes);
    tracker->RefreshLevel();
    record() = PlayerData();
    links::KillEnemyCount(c.strikes, {});
    EXPECT_EQ(tracker->score, c.score);
    EXPECT_EQ(tracker->killAmount, c.strikes);
    EXPECT_EQ(tracker->highestKillStreak, c.strikes);
    EXPECT_EQ(record().totalEnemyKills, c.strikes);
    EXPECT_EQ(record().coins, c.strikes);
  }
  // Scores and kills add up over a run; the most in one dash is kept.
  tracker->RefreshLevel();
  links::KillEnemyCount(4, {});
  links::KillEnemyCount(1, {});
  EXPECT_EQ(tracker->score, 9);
  EXPECT_EQ(tracker->killAmount, 5);
  EXPECT_EQ(tracker->highestKillStreak, 4);
  for (int i = 0; i < 3; ++i) links::Bounce();
  links::UseUlt();
  EXPECT_EQ(tracker->bounceTime, 3);
  EXPECT_EQ(tracker->ultTimes, 1);
}

TEST_F(GoalScene, KillsCountPerKindForTheRunAndTheRecord) {
  Start(Catalogue({"far,远,远,单局存活时间,,,1,100000"}), true);
  record().DaoKillTimes = 10;
  // Kinds 1 to 5 count; a kind of no table (0, 6) counts nowhere, a missing enemy is skipped.
  std::vector<Enemy*> struck = EnemiesOfKinds({1, 1, 2, 3, 4, 5, 0, 6});
  struck.push_back(nullptr);
  links::KillEnemyCount(static_cast<int>(struck.size()), struck);
  EXPECT_EQ(tracker->DaoKillTimes, 2);
  EXPECT_EQ(tracker->QiangKillTimes, 1);
  EXPECT_EQ(tracker->GongKillTimes, 1);
  EXPECT_EQ(tracker->DunKillTimes, 1);
  EXPECT_EQ(tracker->RenzheKillTimes, 1);
  EXPECT_EQ(record().DaoKillTimes, 12);
  EXPECT_EQ(record().QiangKillTimes, 1);
  EXPECT_EQ(record().GongKillTimes, 1);
  EXPECT_EQ(record().DunKillTimes, 1);
  EXPECT_EQ(record().RenzheKillTimes, 1);
  // A new run keeps the per-kind run counters (a new scene starts them at 0).
  links::GoalRefreshLevel();
  EXPECT_EQ(tracker->DaoKillTimes, 2);
  EXPECT_EQ(tracker->killAmount, 0);
}

TEST_F(GoalScene, EveryGoalKindReadsItsMeasure) {
  Start(Catalogue({"far,远,远,单局存活时间,,,1,100000"}), true);
  PlayerData& d = record();
  LevelGoalManager& m = *tracker;
  m.killsChainNow = 1, m.killAmount = 2, d.totalEnemyKills = 3, m.time = 4, m.unhurtTime = 5, m.score = 6;
  m.ultTimes = 7, d.totalUltTimes = 8, m.bounceTime = 9, d.streak3Times = 10, d.streak5Times = 11;
  d.streak8Times = 12, d.streak10Times = 13, d.streak15Times = 14, m.DaoKillTimes = 15, m.QiangKillTimes = 16;
  m.GongKillTimes = 17, m.DunKillTimes = 18, m.RenzheKillTimes = 19, d.DaoKillTimes = 20, d.QiangKillTimes = 21;
  d.GongKillTimes = 22, d.DunKillTimes = 23, d.RenzheKillTimes = 24, d.signInDays = 25;
  for (int t = 0; t <= 24; ++t) EXPECT_EQ(m.MeasuredValue(static_cast<LevelGoalType>(t)), t + 1.0f) << t;
  EXPECT_THROW(m.MeasuredValue(static_cast<LevelGoalType>(25)), std::out_of_range);
}

TEST_F(GoalScene, UnhurtTimeCountsOnlyAtFullHealth) {
  Start(Catalogue({"far,远,远,单局存活时间,,,1,100000"}), true);
  // No player in the scene: no time at full health.
  host.Step(4, 0.0625f);
  EXPECT_EQ(tracker->unhurtTime, 0.0f);
  auto* player = GameObject::Create("Player")->AddComponent<CharacterController>();
  player->set_enabled(false);  // only its hearts matter here
  player->health = player->healthMax = 3;
  host.Step(4, 0.0625f);
  EXPECT_FLOAT_EQ(tracker->unhurtTime, 0.25f);
  player->health = 2;
  host.Step(4, 0.0625f);
  EXPECT_FLOAT_EQ(tracker->unhurtTime, 0.25f);
  EXPECT_FLOAT_EQ(tracker->time, 1.0f / 60.0f + 0.75f);
}

TEST_F(GoalScene, AGoalOfAnUnknownTypeEndsTheFramesCheck) {
  auto db = Catalogue({"bad,坏,坏,单局存活时间,,,1,0.001", "ok,好,好,单局存活时间,,,1,0.001"});
  db->levelGoals[0].type = static_cast<LevelGoalType>(99);
  Start(db, true);
  EXPECT_TRUE(host.log().Contains("目标类型 99 不在类型表中", LogLevel::Error));
  EXPECT_FALSE(goals()[1].completed);  // never reached
}

TEST_F(GoalScene, TrackerLinksFollowTheTrackerThatOwnsThem) {
  Start(Catalogue({"far,远,远,单局存活时间,,,1,100000"}), true);
  ASSERT_NE(links::Goals(), nullptr);
  auto* second = GameObject::Create("Second")->AddComponent<LevelGoalManager>();
  links::Bounce();
  EXPECT_EQ(second->bounceTime, 1);
  EXPECT_EQ(tracker->bounceTime, 0);
  // The first one going does not take the second one's links with it.
  DestroyImmediate(tracker->gameObject());
  tracker = nullptr;
  ASSERT_NE(links::Goals(), nullptr);
  links::Bounce();
  EXPECT_EQ(second->bounceTime, 2);
  EXPECT_FLOAT_EQ(links::GoalTime(), second->time);
  DestroyImmediate(second->gameObject());
  EXPECT_EQ(links::Goals(), nullptr);
  EXPECT_EQ(links::GoalTime(), 0.0f);
}

TEST_F(GoalScene, DumpHoldsTheTrackerAndTheCompletedFlags) {
  Start(Catalogue({"quick,快,快,单局弹墙次数,,,1,1", "far,远,远,单局存活时间,,,1,100000"}), true);
  links::Bounce();
  links::KillEnemyCount(2, EnemiesOfKinds({3, 5}));
  host.Step(1);
  const Json j = GoalDump::Goals();
  const Json& t = j["tracker"];
  for (const char* field : {"currentLevel", "levelGoalPassAmount", "time", "unhurtTime", "ultTimes",
                            "highestKillStreak", "killsChainNow", "killAmount", "score", "bounceTime", "DaoKillTimes",
                            "QiangKillTimes", "GongKillTimes", "DunKillTimes", "RenzheKillTimes", "hasStartedTime"})
    EXPECT_TRUE(t.contains(field)) << field;
  EXPECT_EQ(t["levelGoalPassAmount"], 2);
  EXPECT_EQ(t["bounceTime"], 1);
  EXPECT_EQ(t["score"], 4);
  EXPECT_EQ(t["GongKillTimes"], 1);
  EXPECT_EQ(t["hasStartedTime"], true);
  EXPECT_EQ(j["catalogue"], Json::parse(R"([{"index":0,"id":"quick","completed":true},
                                            {"index":1,"id":"far","completed":false}])"));
  // The whole dump carries it under "goals".
  EXPECT_EQ(Application::DumpState()["goals"]["catalogue"], j["catalogue"]);

  DestroyImmediate(tracker->gameObject());
  EXPECT_TRUE(GoalDump::Goals()["tracker"].is_null());
}

}  // namespace
