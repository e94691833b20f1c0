#pragma once
// The swordsman: his state machine, mana and hearts, the gathering of breath (bullet time, camera
// pull-back, vignette, aim line), the bounce-path planner and the dash that marks and strikes enemies.
// One per scene; other code reaches it through Instance(), the enemies and the props through the
// common::IPlayer link it registers while it lives.
#include <vector>

#include "combat/CharacterState.h"
#include "common/IPlayer.h"
#include "common/Singleton.h"
#include "engine/async/Task.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Camera;
class Collider2D;
class ConstantForce2D;
class FeedbackPlayer;
class FollowCamera;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
class Volume;
}  // namespace engine

class Enemy;
class PlayerAnimControl;
class SetPosition;

class CharacterController : public common::Singleton<CharacterController>, public common::IPlayer {
 public:
  // ---- input (pointer input calls these) ----
  /// Starts gathering; call only while Idle. Ignored until `inInterval` of player clock has passed
  /// since the last accepted press.
  void InputDown();
  /// Releases the gathering into a dash (a short one below 0.5 s); call only while In.
  void InputUp();
  /// Abandons the gathering without dashing; call only while In.
  void InputCancel();
  /// Ends the gathering's effects: trigger off, player clock to 1, vignette back, aim line fades,
  /// camera eases back over 1 s of scaled time.
  void ResetInFX();

  // ---- path and dash ----
  /// Plans the path for the breath gathered so far: a preview (`real` false) or the dash's own path.
  /// Fills bouncePointList, sumDistanceList, totalTravel, remainedDistance; draws the aim line and
  /// its arrows and moves the end marker. Throws when `arrow` is missing on the last segment.
  void CalculateBouncePoint(bool real);
  /// The dash routine; started by InputUp and not awaited. Ends with the state Idle or Tired.
  engine::Task HandleOut();
  /// Collects the segment's marks; at the path's end (`onWall` false) also waits out the finish.
  engine::Task OnSegmentEnd(bool onWall);
  /// Classifies a collider met by the dash's sweep or the player's trigger: marks enemies while Out;
  /// otherwise a hazard (tagged "Damage") takes its owner's damage unless the player is invulnerable.
  /// Throws when a hazard that would hurt names no owning enemy.
  void RaycastOnEnemy(engine::Collider2D* other);

  // ---- damage, death and respawn ----
  /// The dashing boss's sweep met the player; `enemy` is the attacker (its damage is taken). Ignored
  /// while Out or invulnerable. Raises manaRegen to 100 for the rest of the level, even on a kill.
  void HitByDamage(Enemy* enemy);
  /// A granted respawn: hearts full, alive, invulnerable for cantHurtTime, enemies within 12 radii
  /// shoved away. Position, state and mana stay. The caller re-enables this component.
  void Respawn();

  // ---- derived values ----
  /// Gathered time of a full charge, seconds (manaMax / manaCost).
  float maxInTime() const { return manaMax / manaCost; }
  /// Path length travelled so far by the dash.
  float traveledDistance() const { return totalTravel - remainedDistance; }
  /// A dash charged to at least 1.9 s that is still running.
  bool isFullDash() const { return inAccumulatedTime >= 1.9f && state == CharacterState::Out; }

  // ---- as the enemies and the props see him ----
  engine::Transform* PlayerTransform() override;
  bool IsDied() const override { return isDied; }
  void EnterWarning() override;
  void LeaveWarning() override;
  void SetControlEnabled(bool on) override;

  // ---- engine hooks ----
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<CharacterController>& t);

  /// Physics layers the controller works with.
  static constexpr int kEnemyLayer = 6;
  static constexpr int kWallLayer = 8;

  // ---- designer fields and state, in declaration order ----
  engine::Ref<engine::FeedbackPlayer> dashStart;
  engine::Ref<engine::FeedbackPlayer> finish;
  engine::Ref<engine::FeedbackPlayer> beHit;
  engine::Ref<engine::FeedbackPlayer> inPhasePointFive;
  engine::Ref<engine::FeedbackPlayer> inPhaseOnePointFive;
  engine::Ref<engine::FeedbackPlayer> inPhaseThree;
  engine::Ref<engine::FeedbackPlayer> dashEnd;
  engine::Ref<engine::FeedbackPlayer> segmentEnd;
  engine::Ref<SetPosition> setPosition;
  int health = 100;
  int healthMax = 100;
  float mana = 100.0f;
  float previewMana = 100.0f;
  float manaMax = 100.0f;
  /// Per second of player clock while Idle.
  float manaRegen = 50.0f;
  /// Per second of gathering.
  float manaCost = 50.0f;
  bool isDied = false;
  bool cantHurt = false;
  engine::Ref<engine::FollowCamera> virtualCamera;
  engine::Ref<engine::GameObject> dashEndIndicator;
  float originalCamSize = 5.0f;
  float maxCamSize = 8.0f;
  float maxCamOffset = 1.0f;
  bool isWarning = false;
  int countWarning = 0;
  engine::Ref<engine::GameObject> objWarning;
  /// Milliseconds.
  int cantHurtTime = 1000;
  engine::TemplateRef arrow;
  engine::Ref<engine::GameObject> arrowInstance;
  /// Seconds between two starts of gathering; also the aim line's fade time.
  float inInterval = 1.0f;
  CharacterState state = CharacterState::Idle;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Rigidbody2D> rb;
  float inAccumulatedTime = 0.0f;
  engine::Vector2 mouse;
  engine::Vector2 playerPos;
  float lastInTime = 0.0f;
  float releaseRange = 2.0f;
  float disappearFactorMax = 0.4f;
  float rotationLerp = 2.0f;
  engine::Vector2 direction;
  float followSpeed = 3.0f;
  float characterRadius = 1.5f;
  float pushBackDistance = 0.5f;
  engine::Ref<PlayerAnimControl> playerAnimControl;
  std::vector<engine::Ref<engine::ConstantForce2D>> force2ds;
  bool isHoldCursor = false;
  std::vector<engine::Ref<Enemy>> enemyMarked;
  std::vector<float> enemyMarkedTime;
  std::vector<engine::Ref<Enemy>> currentSegmentEnemy;
  std::vector<float> currentSegmentEnemyTime;
  float outTime = 0.0f;
  bool forceOutEnd = false;
  engine::Ref<engine::SpriteRenderer> 斗笠1;
  engine::Ref<engine::Volume> volume;
  float bounceRegenRatio = 0.0f;
  float shortDashThreshHold = 0.5f;
  float midDashThreshHold = 1.2f;
  float shortDashManaCost = 15.0f;
  float shortDashDistance = 1.0f;
  float shortDashSpeed = 12.0f;
  float fullDashSpeed = 5.0f;
  float fullDashDistance = 8.0f;
  float fullDashTiredTime = 1.0f;
  engine::AnimationCurve timeScaleByEnemyCount;
  int dashWaitMilliSecond = 100;
  int dashAfterWaitMilliSecondPerEnemy = 50;
  float dashTiredTimeRemained = 1.0f;
  float arrowScaleY = 0.16f;
  std::vector<engine::Vector2> bouncePointList;
  std::vector<float> sumDistanceList;
  float remainedDistance = 0.0f;
  float totalTravel = 0.0f;
  int index = 0;
  engine::Vector2 currentDir;

 private:
  /// Turns toward `dir` by the normalised blend `blend` (limited to 0..1).
  void TurnToward(engine::Vector2 dir, float blend);
  /// One fading copy of the hat's sprite where the swordsman stands.
  void SpawnAfterimage();
  /// Gives up a dash that cannot run: clocks back to 1, trigger on, Idle, no cost.
  void AbandonDash();
  /// What a hit that has just taken hearts leads to: death (once), or a hurt with invulnerability and
  /// the shove; the hats follow the hearts either way. `hazard` refills the mana on a hurt.
  void HitOutcome(bool hazard);
  /// Drags every enemy whose collider lies within `radius` of the player outward, past the circle,
  /// through its navigation agent over 0.4 s.
  void PushEnemiesAway(float radius);
  /// The HUD's hearts set from `health` as it stands `seconds` of scaled time from now.
  void RefreshHeartsAfter(float seconds);
  /// Clears cantHurt after `milliseconds` of scaled time (bullet time stretches it).
  engine::Task EndInvulnerabilityAfter(long milliseconds);

  /// The player's own circle trigger (off from the dash's start to its end).
  engine::Ref<engine::Collider2D> trigger_;
  /// Colliders that started touching the player in the physics step at `enteredStep_` (fixed time).
  std::vector<engine::Ref<engine::Collider2D>> enteredThisStep_;
  float enteredStep_ = -1.0f;
};
