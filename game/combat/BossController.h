#pragma once
// The boss's dash engine: the swordsman's way of moving - charge, plan a path that bounces off the
// walls, run along it at speed - on the boss's own object, steered by its BossEnemy instead of a
// pointer. It runs on the enemy clock and never touches a clock, the camera or the vignette; its run
// hurts the swordsman on contact (through his HitByDamage) instead of marking enemies, and its planner
// also says whether a path meets him, which the boss uses to search for bank shots.
//
// It lives in the combat folder beside the player's controller whose planner and run it mirrors, and
// whose damage handling, figure and aim line it drives.
#include <vector>

#include "combat/CharacterState.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class FeedbackPlayer;
class GameObject;
class SpriteRenderer;
}  // namespace engine

class BossEnemy;
class Enemy;
class PlayerAnimControl;
class SetPosition;

class BossController : public engine::Component {
 public:
  // ---- steering (the boss calls these) ----
  /// Begins a charge when Idle and `inInterval` of enemy clock has passed since the last one; answers
  /// whether it began.
  bool StartIn();
  /// Plans the path from the boss toward `mouse` for the charge so far (draws the aim line and its
  /// arrows); answers whether any leg's ray meets the swordsman's body layer. Throws when `arrow` is
  /// missing on the last leg; a path wedged between walls logs an error and answers false.
  bool CalculateBouncePoint();
  /// Releases: starts the run along the planned path and returns at once. Ends Idle or Tired.
  engine::Task HandleOut();
  /// At each corner (`onWall`) and at the path's end, which waits 50 ms of engine time.
  engine::Task OnSegmentEnd(bool onWall);
  /// Drops a charge: aim line fades, figure back to idle, Idle with no cost.
  void Cancel();
  /// The own circle collider off and the aim line fading over `inInterval`.
  void ResetInFX();
  /// Sets the aim point (not used by the game: the boss writes `mouse` itself).
  void SetMouse(engine::Vector2 pos);
  /// Releases when charging (not used by the game).
  void Release();

  // ---- derived values ----
  /// Charge time of a full budget, seconds (manaMax / manaCost).
  float maxInTime() const { return manaMax / manaCost; }
  /// Path length the current run has travelled.
  float traveledDistance() const { return totalTravel - remainedDistance; }

  // ---- engine hooks ----
  void Awake() override;
  void Start() override;
  /// The frame routine on the enemy clock.
  void Update() override;
  /// The push-out from whatever the boss's trigger overlaps while Idle.
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<BossController>& t);

  /// Layers the planner and the run work with.
  static constexpr int kPlayerBodyLayer = 3;
  static constexpr int kWallLayer = 8;
  /// Charge time at which a charge that runs out of budget is forced out after a pause.
  static constexpr float kForceOutAt = 1.9f;
  /// The aim line's greatest dissolve (the player's is a designer value).
  static constexpr float kDisappearFactor = 0.4f;

  // ---- designer fields and state, in declaration order ----
  engine::Ref<engine::FeedbackPlayer> dashStart;
  engine::Ref<engine::FeedbackPlayer> finish;
  engine::Ref<engine::FeedbackPlayer> beHit;
  engine::Ref<engine::FeedbackPlayer> inPhasePointFive;
  engine::Ref<engine::FeedbackPlayer> inPhaseOnePointFive;
  engine::Ref<engine::FeedbackPlayer> inPhaseThree;
  engine::Ref<engine::FeedbackPlayer> dashEnd;
  engine::Ref<engine::FeedbackPlayer> segmentEnd;
  /// The aim line. Required.
  engine::Ref<SetPosition> setPosition;
  float mana = 100.0f;
  float previewMana = 100.0f;
  float manaMax = 100.0f;
  /// Per second of enemy clock while Idle.
  float manaRegen = 50.0f;
  /// Per second of charge.
  float manaCost = 50.0f;
  /// Milliseconds of real time before a forced release.
  int forceOutPrepareTime = 300;
  engine::TemplateRef arrow;
  engine::Ref<engine::GameObject> arrowInstance;
  /// Least seconds of enemy clock between two charges; also the aim line's fade time.
  float inInterval = 1.0f;
  CharacterState state = CharacterState::Idle;
  float inAccumulatedTime = 0.0f;
  /// The aim point, world.
  engine::Vector2 mouse;
  /// The boss's own position, refreshed every frame.
  engine::Vector2 playerPos;
  /// Enemy-clock time at which the last charge began.
  float lastInTime = 0.0f;
  float rotationLerp = 2.0f;
  float followSpeed = 3.0f;
  float characterRadius = 0.5f;
  engine::Ref<PlayerAnimControl> playerAnimControl;
  /// The player's struck-enemy lists; nothing fills them here.
  std::vector<engine::Ref<Enemy>> enemyMarked;
  std::vector<float> enemyMarkedTime;
  std::vector<engine::Ref<Enemy>> currentSegmentEnemy;
  std::vector<float> currentSegmentEnemyTime;
  float outTime = 0.0f;
  /// The boss on this object, taken when the component is created.
  engine::Ref<BossEnemy> bossEnemy;
  /// Source sprite of the run's afterimages.
  engine::Ref<engine::SpriteRenderer> 斗笠1;
  float bounceRegenRatio = 0.0f;
  float shortDashThreshHold = 0.5f;
  float midDashThreshHold = 1.2f;
  float shortDashManaCost = 15.0f;
  float shortDashDistance = 1.0f;
  float shortDashSpeed = 12.0f;
  float fullDashSpeed = 5.0f;
  float fullDashDistance = 8.0f;
  float fullDashTiredTime = 1.0f;
  float dashTiredTimeRemained = 1.0f;
  float arrowScaleY = 0.16f;
  std::vector<engine::Vector2> bouncePointList;
  std::vector<float> sumDistanceList;
  float remainedDistance = 0.0f;
  float totalTravel = 0.0f;
  int index = 0;
  engine::Vector2 currentDir;

 private:
  /// Turns toward the aim point by the charging rate.
  void TurnTowardAim(float delta);
  /// Waits forceOutPrepareTime of real time, then releases.
  engine::Task ForceOutAfterPause();
  /// One opaque black copy of the hat's sprite, gone in 0.05 s.
  void SpawnAfterimage();
  /// The swordsman's controller behind a collider of his body layer (on it or above it), if any.
  static class CharacterController* PlayerBehind(engine::Collider2D* c);
  /// The strike cast after a move: hurts the swordsman when the circle meets him.
  void StrikeAlong(engine::Vector2 at, engine::Vector2 dir, float reach);

  engine::Ref<engine::CircleCollider2D> circle_;
};
