#pragma once
// The player clock and the enemy clock. Both advance on the engine's unscaled frame time, each by its
// own scale, so bullet time, the dash and pause can slow or stop them independently of the engine; the
// player's chosen game speed (engine::Time::gameSpeed) lies under both, as under the engine's scale.
#include "common/Singleton.h"

class TimeManager : public common::Singleton<TimeManager> {
 public:
  float playerTimeScale = 1.0f;
  float playerTime = 0.0f;
  float playerTimeDelta = 0.0f;
  float enemyTime = 0.0f;
  float enemyTimeScale = 1.0f;
  float enemyTimeDelta = 0.0f;
  /// The level is paused: set by the level's pause, cleared by its resume. While it is set the
  /// setters below change nothing (bullet time, a dash's end, a cancel wait), so nothing but the
  /// resume can start the clocks again.
  bool paused = false;

  /// Player, enemy and engine scales.
  static void SetAll(float timeScale);
  /// Player and enemy scales; the engine's scale stays.
  static void SetExceptSystem(float timeScale);
  /// Enemy and engine scales.
  static void SetExceptPlayer(float timeScale);
  static void SetOnlyPlayer(float timeScale);
  static void SetOnlyEnemy(float timeScale);
  /// Marks the level paused or running. The pause sets its clocks before marking, the resume after
  /// clearing the mark.
  static void SetPaused(bool paused);
  /// Whether the scene's level is paused (false without a TimeManager).
  static bool IsPaused();

  void Awake() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<TimeManager>& t);
  /// Runs before every other game component so they read this frame's deltas.
  static constexpr int kExecutionOrder = -1000;
};
