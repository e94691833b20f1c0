#pragma once
// The goal tracker as the dash and the level run see it: the run's events it counts and the level
// clock it keeps. Provided by the scene's LevelGoalManager while it lives; reached through
// common::Link<IGoalTracker>, absent in a scene without one (the events are then not counted).
#include <vector>

class Enemy;

namespace common {

class IGoalTracker {
 public:
  virtual ~IGoalTracker() = default;

  // ---- the dash ----
  /// One wall bounce.
  virtual void Bounce() = 0;
  /// A dash struck `killsInOneDash` distinct enemies, `enemies` those still alive to be counted.
  virtual void KillEnemyCount(int killsInOneDash, const std::vector<Enemy*>& enemies) = 0;
  /// One full dash.
  virtual void UseUlt() = 0;

  // ---- the level run ----
  /// A new run: the level clock on and the run's counters back to 0.
  virtual void RefreshLevel() = 0;
  /// Runs (true) or stops (false) the level clock.
  virtual void SetStartedTime(bool started) = 0;
  /// The running kill streak after a kill (`closed` false), or a streak that has just closed (true).
  virtual void KillEnemyCountLast(int killsChain, bool closed) = 0;
  /// Seconds on the level clock.
  virtual float LevelTime() const = 0;
  /// The endless level's mission display at the level's start.
  virtual void StartLevelMission() = 0;
};

}  // namespace common
