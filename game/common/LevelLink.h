#pragma once
// Calls from the combat code into the level run, the goal tracker and the settings. Those classes
// install their side when they are created in a scene and clear it when they go; in a scene without
// them (the arena, a test) every call below is skipped and the factors read 1.
#include <functional>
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
    soundAllFactor = soundBGMFactor = soundBreathFactor = soundVFXFactor = sfxActionFactor = nullptr;
  }
};

}  // namespace common
