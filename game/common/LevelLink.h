#pragma once
// Calls from the combat code into the level run, the goal tracker and the settings, and from the level
// run into the goal tracker and the online services. Those classes install their side when they are
// created in a scene and clear it when they go; in a scene without them (the arena, a test) every
// call below is skipped, the factors read 1 and the counts and clocks 0.
#include <functional>
#include <string>
#include <vector>

class Enemy;

namespace common {

struct LevelLink {
  // ---- the level run ----
  /// An enemy died (counts the kill, the streak and the level's end).
  static inline std::function<void()> enemyDestroy;
  /// Seconds after death before an enemy's body is removed; 0 keeps it. Read at each death.
  static inline std::function<float()> enemyFadeTime;
  /// Shows this many hearts in the level's HUD.
  static inline std::function<void(int)> setUIHeart;
  /// The player died and the death sequence has played out.
  static inline std::function<void()> levelFail;
  /// Enemies the level counted at its start.
  static inline std::function<int()> enemyStartCount;
  /// Enemies the level still counts (a death is counted before the dead enemy reads this).
  static inline std::function<int()> enemyCount;

  // ---- the goal tracker ----
  static inline std::function<void()> bounce;
  static inline std::function<void(int, const std::vector<Enemy*>&)> killEnemyCount;
  static inline std::function<void()> useUlt;

  // ---- the level run's calls into the goal tracker (installed by the tracker) ----
  /// A new run: the level clock on and the run's counters back to 0 (the tracker's RefreshLevel).
  static inline std::function<void()> goalRefreshLevel;
  /// Runs (true) or stops (false) the tracker's level clock, its hasStartedTime.
  static inline std::function<void(bool)> goalSetStartedTime;
  /// The running kill streak after a kill (false), or a streak that has just closed (true).
  static inline std::function<void(int, bool)> killEnemyCountLast;
  /// Seconds on the tracker's level clock (0 without a tracker).
  static inline std::function<float()> goalTime;
  /// The endless level's mission display at the level's start (installed with the goal catalogue).
  static inline std::function<void()> startLevelMission;

  // ---- online services the level run calls (installed by their managers) ----
  /// Asks the leaderboard for the player's stored best kill count.
  static inline std::function<void()> getUserKillsMaxResult;
  /// Sends an endless run (kills, longest streak) to the leaderboard.
  static inline std::function<void(int, int)> updateScore;
  /// Plays the rewarded video whose reward kind is named ("respawn", "coin", ...).
  static inline std::function<void(const std::string&)> playRewardedVideo;
  /// Starts the screenshot sharing of the result.
  static inline std::function<void()> shareScore;

  // ---- settings (volumes and screen shake, each 0..1) ----
  static inline std::function<float()> soundAllFactor;
  static inline std::function<float()> soundBGMFactor;
  static inline std::function<float()> soundBreathFactor;
  static inline std::function<float()> soundVFXFactor;
  static inline std::function<float()> sfxActionFactor;

  static void EnemyDestroy() { if (enemyDestroy) enemyDestroy(); }
  static float EnemyFadeTime() { return enemyFadeTime ? enemyFadeTime() : 0.0f; }
  static void SetUIHeart(int h) { if (setUIHeart) setUIHeart(h); }
  static void LevelFail() { if (levelFail) levelFail(); }
  static int EnemyStartCount() { return enemyStartCount ? enemyStartCount() : 0; }
  static int EnemyCount() { return enemyCount ? enemyCount() : 0; }
  static void Bounce() { if (bounce) bounce(); }
  static void KillEnemyCount(int n, const std::vector<Enemy*>& e) { if (killEnemyCount) killEnemyCount(n, e); }
  static void UseUlt() { if (useUlt) useUlt(); }
  static void GoalRefreshLevel() { if (goalRefreshLevel) goalRefreshLevel(); }
  static void GoalSetStartedTime(bool b) { if (goalSetStartedTime) goalSetStartedTime(b); }
  static void KillEnemyCountLast(int chain, bool closed) { if (killEnemyCountLast) killEnemyCountLast(chain, closed); }
  static float GoalTime() { return goalTime ? goalTime() : 0.0f; }
  static void StartLevelMission() { if (startLevelMission) startLevelMission(); }
  static void GetUserKillsMaxResult() { if (getUserKillsMaxResult) getUserKillsMaxResult(); }
  static void UpdateScore(int kills, int combo) { if (updateScore) updateScore(kills, combo); }
  static void PlayRewardedVideo(const std::string& reward) { if (playRewardedVideo) playRewardedVideo(reward); }
  static void ShareScore() { if (shareScore) shareScore(); }
  static float SoundAll() { return soundAllFactor ? soundAllFactor() : 1.0f; }
  static float SoundBGM() { return soundBGMFactor ? soundBGMFactor() : 1.0f; }
  static float SoundBreath() { return soundBreathFactor ? soundBreathFactor() : 1.0f; }
  static float SoundVFX() { return soundVFXFactor ? soundVFXFactor() : 1.0f; }
  static float SfxAction() { return sfxActionFactor ? sfxActionFactor() : 1.0f; }
  /// Drops every link (scene change, tests).
  static void Reset() {
    enemyDestroy = nullptr; enemyFadeTime = nullptr; setUIHeart = nullptr; levelFail = nullptr;
    enemyStartCount = nullptr; enemyCount = nullptr;
    bounce = nullptr; killEnemyCount = nullptr; useUlt = nullptr;
    goalRefreshLevel = nullptr; goalSetStartedTime = nullptr; killEnemyCountLast = nullptr; goalTime = nullptr;
    startLevelMission = nullptr;
    getUserKillsMaxResult = nullptr; updateScore = nullptr; playRewardedVideo = nullptr; shareScore = nullptr;
    soundAllFactor = soundBGMFactor = soundBreathFactor = soundVFXFactor = sfxActionFactor = nullptr;
  }
};

}  // namespace common
