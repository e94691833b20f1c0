#pragma once
// The goal tracker of a level scene. It measures the current run (level clock, time at full health,
// kills in total and per enemy kind, streaks, full dashes, wall bounces, score), adds the lifetime
// statistics and the streak and kill coins to the saved record, and in the endless level checks
// every open goal of the catalogue once a frame, completing those that are met.
//
// The dash and the level run reach it through the common::IGoalTracker link, which it registers when
// it is created and drops when it goes (unless another tracker has taken it over since). It reaches
// the level run through common::IGoalHost; with no level run linked it counts as the endless level
// does but evaluates no goal.
#include <memory>
#include <vector>

#include "common/Singleton.h"
#include "engine/core/TypeRegistry.h"
#include "level/LevelGoal.h"

class Enemy;

class LevelGoalManager : public common::Singleton<LevelGoalManager> {
 public:
  /// A new run: the level clock on and the run's counters at 0 (the per-kind counters are kept).
  void RefreshLevel();
  /// The level clock on and restarted: time and unhurtTime at 0.
  void StartTime();
  /// Every catalogue goal's `completed` = whether the saved record lists its index.
  static void LoadLevelGoalCompleted();
  /// The running kill streak after a kill (`isTimesAdd` false), or a streak that has just closed
  /// (true): the run's longest streak; on closing, the lifetime streak counters and the streak coins.
  void KillEnemyCountLast(int killsChain, bool isTimesAdd);
  /// A dash's report: `killsInOneDash` distinct enemies struck, `enemies` those enemies (null
  /// entries are skipped). Kills, score, coins and the per-kind counters.
  void KillEnemyCount(int killsInOneDash, const std::vector<Enemy*>& enemies);
  /// One wall bounce.
  void bounce();
  /// One full dash (run and lifetime counters).
  void UseUlt();
  /// The catalogue's goals (empty while no catalogue can be loaded).
  static std::vector<LevelGoal>& levelGoals();
  /// The value a goal of type `t` is measured against now; throws std::out_of_range for a value
  /// outside the enumeration.
  float MeasuredValue(LevelGoalType t) const;

  void Awake() override;
  void Start() override;
  /// Level clock, then (endless level only) every open goal checked in catalogue order.
  void Update() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<LevelGoalManager>& t);

  // ---- fields, in declaration order ----
  /// Not used.
  int currentLevel = 0;
  /// Not used.
  int levelGoalPassAmount = 2;
  /// Seconds on the level clock (unscaled time while hasStartedTime).
  float time = 0.0f;
  /// Seconds of the run spent at full health (endless level only).
  float unhurtTime = 0.0f;
  /// Full dashes in this run.
  int ultTimes = 0;
  /// Most enemies struck by one dash in this run.
  int highestKillStreak = 0;
  /// Longest kill streak of this run.
  int killsChainNow = 0;
  /// Enemies killed in this run (endless level only).
  int killAmount = 0;
  /// This run's score (endless level only).
  int score = 0;
  /// Wall bounces in this run.
  int bounceTime = 0;
  /// Enemies of kinds 1 to 5 killed in this run (endless level only).
  int DaoKillTimes = 0;
  int QiangKillTimes = 0;
  int GongKillTimes = 0;
  int DunKillTimes = 0;
  int RenzheKillTimes = 0;
  /// The level clock runs.
  bool hasStartedTime = false;

 private:
  /// Registers this tracker as the scene's IGoalTracker; ClearLinks drops it again.
  void InstallLinks();
  void ClearLinks();
  /// Endless level, or no level run linked: the branch that counts everything.
  static bool CountsAsEndless();

  /// The link's provider (defined with the component).
  class Links;
  std::shared_ptr<Links> links_;
};
