#pragma once
// Calls from the combat code into the level run, the goal tracker and the settings, and from the level
// run into the goal tracker and the online services. Those classes install their side when they are
// created in a scene and clear it when they go; in a scene without them (the arena, a test) every
// call below is skipped, the factors read 1 and the counts and clocks 0.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Enemy;
class MissionItem;
namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace common {

struct LevelLink {
  // ---- the level run ----
  /// An enemy died (counts the kill, the streak and the level's end).
  static inline std::function<void()> enemyDestroy;
  /// Seconds after death before an enemy's body is removed; 0 keeps it. Read at each death.
  static inline std::function<float()> enemyFadeTime;
  /// Shows this many hearts in the level's HUD.
  static inline std::function<void(int)> setUIHeart;
  /// Animates the HUD's hearts from this count on away over `timer` seconds (a hit's loss).
  static inline std::function<void(int, float)> animUIHeartLoss;
  /// The player died and the death sequence has played out.
  static inline std::function<void()> levelFail;
  /// Enemies the level counted at its start.
  static inline std::function<int()> enemyStartCount;
  /// Enemies the level still counts (a death is counted before the dead enemy reads this).
  static inline std::function<int()> enemyCount;

  // ---- the level run as the level's props see it (factory, zones, title sequence) ----
  /// The level's enemy container (the level run's enemyList).
  static inline std::function<engine::Transform*()> enemyList;
  /// The level run's isStop: while set no new enemies are produced.
  static inline std::function<bool()> isStop;
  /// The level run's isSucceed: read and set.
  static inline std::function<bool()> isSucceed;
  static inline std::function<void(bool)> setSucceed;
  /// Ends the level in success now (the level run's LevelSucceed).
  static inline std::function<void()> levelSucceed;
  /// Hides (HideUI) and shows again (StopHideUI) the level's interface.
  static inline std::function<void()> hideUI;
  static inline std::function<void()> stopHideUI;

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

  // ---- the level run as the goal tracker sees it (installed by the level run) ----
  /// Whether the level is the endless one. Unset in a scene without a level run, which is how the
  /// goal tracker tells that there is none.
  static inline std::function<bool()> isEndless;
  /// Adds a closed streak's length to the level run's killDouble.
  static inline std::function<void(int)> addKillDouble;
  /// Adds a completed goal's reward to the level run's killMission.
  static inline std::function<void(int)> addKillMission;
  /// The level run's missionIndex (the goal on the endless mission display): read and set.
  static inline std::function<int()> missionIndex;
  static inline std::function<void(int)> setMissionIndex;
  /// The level run's endlessLevelMission: the mission items of the endless HUD (dead ones left out).
  static inline std::function<std::vector<MissionItem*>()> endlessLevelMission;
  /// The level run's missionList and missionPrefab: container and template of the goal pop-ups.
  static inline std::function<engine::Transform*()> missionList;
  static inline std::function<std::shared_ptr<const engine::Template>()> missionPrefab;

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
  static void AnimUIHeartLoss(int h, float timer) { if (animUIHeartLoss) animUIHeartLoss(h, timer); }
  static void LevelFail() { if (levelFail) levelFail(); }
  static int EnemyStartCount() { return enemyStartCount ? enemyStartCount() : 0; }
  static int EnemyCount() { return enemyCount ? enemyCount() : 0; }
  static engine::Transform* EnemyList() { return enemyList ? enemyList() : nullptr; }
  static bool IsStop() { return isStop && isStop(); }
  static bool IsSucceed() { return isSucceed && isSucceed(); }
  static void SetSucceed(bool b) { if (setSucceed) setSucceed(b); }
  static void LevelSucceed() { if (levelSucceed) levelSucceed(); }
  static void HideUI() { if (hideUI) hideUI(); }
  static void StopHideUI() { if (stopHideUI) stopHideUI(); }
  static void Bounce() { if (bounce) bounce(); }
  static void KillEnemyCount(int n, const std::vector<Enemy*>& e) { if (killEnemyCount) killEnemyCount(n, e); }
  static void UseUlt() { if (useUlt) useUlt(); }
  static void GoalRefreshLevel() { if (goalRefreshLevel) goalRefreshLevel(); }
  static void GoalSetStartedTime(bool b) { if (goalSetStartedTime) goalSetStartedTime(b); }
  static void KillEnemyCountLast(int chain, bool closed) { if (killEnemyCountLast) killEnemyCountLast(chain, closed); }
  static float GoalTime() { return goalTime ? goalTime() : 0.0f; }
  static void StartLevelMission() { if (startLevelMission) startLevelMission(); }
  static bool LevelPresent() { return static_cast<bool>(isEndless); }
  static bool IsEndless() { return isEndless && isEndless(); }
  static void AddKillDouble(int n) { if (addKillDouble) addKillDouble(n); }
  static void AddKillMission(int n) { if (addKillMission) addKillMission(n); }
  static int MissionIndex() { return missionIndex ? missionIndex() : 0; }
  static void SetMissionIndex(int i) { if (setMissionIndex) setMissionIndex(i); }
  static std::vector<MissionItem*> EndlessLevelMission() {
    return endlessLevelMission ? endlessLevelMission() : std::vector<MissionItem*>{};
  }
  static engine::Transform* MissionList() { return missionList ? missionList() : nullptr; }
  static std::shared_ptr<const engine::Template> MissionPrefab() { return missionPrefab ? missionPrefab() : nullptr; }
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
    enemyDestroy = nullptr; enemyFadeTime = nullptr; setUIHeart = nullptr; animUIHeartLoss = nullptr;
    levelFail = nullptr;
    enemyStartCount = nullptr; enemyCount = nullptr;
    enemyList = nullptr; isStop = nullptr; isSucceed = nullptr; setSucceed = nullptr; levelSucceed = nullptr;
    hideUI = nullptr; stopHideUI = nullptr;
    bounce = nullptr; killEnemyCount = nullptr; useUlt = nullptr;
    goalRefreshLevel = nullptr; goalSetStartedTime = nullptr; killEnemyCountLast = nullptr; goalTime = nullptr;
    startLevelMission = nullptr;
    isEndless = nullptr; addKillDouble = nullptr; addKillMission = nullptr; missionIndex = nullptr;
    setMissionIndex = nullptr; endlessLevelMission = nullptr; missionList = nullptr; missionPrefab = nullptr;
    getUserKillsMaxResult = nullptr; updateScore = nullptr; playRewardedVideo = nullptr; shareScore = nullptr;
    soundAllFactor = soundBGMFactor = soundBreathFactor = soundVFXFactor = sfxActionFactor = nullptr;
  }
};

}  // namespace common
