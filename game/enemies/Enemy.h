#pragma once
// An enemy of the level: a sprite character that walks on the navigation mesh, notices the swordsman,
// closes in, turns to face him and swings. Its decisions, turning and attack timing run on the enemy
// clock (TimeManager); its navigation agent walks on engine time. So while the player dashes (enemy
// clock stopped) enemies keep walking after him but neither turn nor start an attack.
//
// The kinds (spearman, archer, ...) derive from it and replace some of the virtual operations below,
// which are declared in their slot order: Attack, Idle, Pursuit, OnUpdate, GetDamage, GetDeath.
#include <cstdint>

#include "enemies/EnemyState.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Animator;
class FeedbackPlayer;
class NavMeshAgent;
class PolygonCollider2D;
}  // namespace engine

class EnemyControlExtra;

class Enemy : public engine::Component {
 public:
  // ---- virtual operations, in slot order ----
  /// Starts a swing: trigger "Attack", the attack zone on (unless dead), lastAttackTime = enemy time.
  virtual void Attack();
  /// Standing: the attack zone off; the agent keeps its last destination.
  virtual void Idle();
  /// Closing in: the attack zone off, walk to the player and turn toward him.
  virtual void Pursuit();
  /// A kind's hook at the start of every frame, dormant or dead included. Does nothing here.
  virtual void OnUpdate();
  /// Takes `demageValue` hit points, plays the hit effect and, at 0 or below, dies (once).
  virtual void GetDamage(int demageValue);
  /// The death sequence; runs once.
  virtual void GetDeath();
  /// Whether a blow is coming: from the start of a swing until threatTime of enemy clock later, while
  /// alive. The threat mark over the enemy shows then.
  virtual bool AboutToStrike() const;

  // ---- helpers ----
  /// Sends the agent toward `pos` (plus a jitter of at most 0.001 in x and y) and picks the walk or
  /// idle animation by the distance to the player. Nothing while the agent is disabled.
  void SetDestination(engine::Vector3 pos);
  /// Angle in degrees between the facing toward `pos` (local up onto the direction, z dropped) and
  /// the current rotation; with `needSet` the enemy first turns toward it at turnSpeed on the enemy clock.
  float SetRotation(engine::Vector3 pos, bool needSet);
  /// Plays "Die" from its start and unfreezes the animation (scheduled by the death sequence).
  void DiedAni();
  /// Removes the enemy's object (scheduled enemyFadeTime after death).
  void EnemyFade();

  // ---- engine hooks ----
  void Awake() override;
  void Start() override;
  /// The state machine; missing required parts end the frame's step with a logged error.
  void Update() override;

  static void Reflect(engine::TypeBuilder<Enemy>& t);

  // ---- designer fields and state, in declaration order ----
  /// Kind counted by the goals: 1 sabre soldier, 2 spearman, 3 archer, 4 shield bearer, 5 ninja.
  int32_t enemyType = 0;
  int32_t health = 0;
  /// Hearts one touch of the attack zone takes from the player.
  int32_t damage = 0;
  /// World units per second, given to the agent.
  float moveSpeed = 0.0f;
  /// The agent's angular speed and the enemy's own turning rate.
  float turnSpeed = 0.0f;
  float attackDistance = 0.0f;
  /// Degrees.
  float attackAngle = 0.0f;
  /// Seconds of enemy clock between the starts of two attacks.
  float attackInterval = 0.0f;
  float pursuitDistance = 0.0f;
  /// Degrees; 360 lets every facing start a pursuit.
  float pursuitAngle = 360.0f;
  /// The attack zone (tagged "Damage", with a FindEnemyScript naming this enemy). Required.
  engine::Ref<engine::PolygonCollider2D> attackRange;
  EnemyState state = EnemyState::idle;
  /// The swordsman, taken at start from the controller.
  engine::Ref<engine::Transform> player;
  /// Required.
  engine::Ref<engine::NavMeshAgent> meshAgent;
  /// The last destination given to the agent.
  engine::Vector3 agentPos;
  /// Required: triggers "Attack", "Idle", "Move"; states "Attack" and "Die".
  engine::Ref<engine::Animator> animator;
  bool isDie = false;
  /// Awake (the state machine runs); false keeps the enemy dormant.
  bool isTrigger = true;
  /// Enemy-clock time at which the last attack began.
  float lastAttackTime = 0.0f;
  engine::Ref<engine::FeedbackPlayer> hitEffect;
  engine::Ref<engine::FeedbackPlayer> finishEffect;
  /// Hidden at creation, shown at death. Required.
  engine::Ref<engine::GameObject> diedObj;
  /// The companion on this object, taken at start. Required.
  engine::Ref<EnemyControlExtra> enemyControlExtra;
  /// Seconds of enemy clock from the start of a swing to its blow, while the threat mark shows.
  float threatTime = 0.4f;

 protected:
  /// Throws std::runtime_error naming the enemy and `what` when `present` is false.
  void Require(bool present, const char* what) const;

 private:
  bool swung_ = false;  // a swing has begun since the enemy started
};
