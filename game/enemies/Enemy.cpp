/*
 * Steps an idle, pursuit and attack state machine once per frame and handles hits and death around
 * it. Update measures the distance to the cached player transform, picks the state and calls the
 * virtual Idle, Pursuit or Attack, which switch the shared attackRange collider. SetRotation is
 * both angle probe and turning step, so its result decides transitions. GetDamage leads into
 * GetDeath, which sets isDie, thereby stopping the state machine, and leaves the fall and the
 * removal to delayed calls. GetDeath also needs the enemyControlExtra that Start looks up.
 */
#include "enemies/Enemy.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/ILevelRun.h"
#include "common/IPlayer.h"
#include "common/Link.h"
#include "common/TimeManager.h"
#include "enemies/EnemyControlExtra.h"
#include "enemies/ThreatMark.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

TimeManager& Clock() {
  TimeManager* tm = TimeManager::Instance();
  if (!tm) throw std::runtime_error("Enemy: the scene has no TimeManager");
  return *tm;
}

}  // namespace

void Enemy::Require(bool present, const char* what) const {
  if (!present) throw std::runtime_error("Enemy '" + gameObject()->name + "': " + what + " is not set");
}

// ---- lifecycle ----

void Enemy::Awake() {
  if (diedObj) diedObj->SetActive(false);
  isTrigger = true;
}

void Enemy::Start() {
  if (engine::NavMeshAgent* agent = meshAgent.get()) {
    // The level is flat: the agent moves the object but never turns or tilts it.
    agent->set_updateRotation(false);
    agent->set_updateUpAxis(false);
    agent->set_speed(moveSpeed);
    agent->set_angularSpeed(turnSpeed);
  }
  if (common::IPlayer* p = common::Link<common::IPlayer>::Get()) player = p->PlayerTransform();
  enemyControlExtra = GetComponent<EnemyControlExtra>();
  ThreatMark::Attach(this);
}

void Enemy::Update() {
  OnUpdate();

  if (isDie || !isTrigger) return;
  common::IPlayer* swordsman = common::Link<common::IPlayer>::Get();
  if (swordsman && swordsman->IsDied()) return;
  Require(player.get() != nullptr, "player");

  const Vector3 target = player->position();
  float d = Vector3::Distance(transform()->position(), target);
  switch (state) {
    case EnemyState::idle: {
      if (d < pursuitDistance) {
        // Only measures, without turning. The angle is at most 180, so the default pursuitAngle of
        // 360 always passes. Idle still runs this frame; Pursuit starts with the next.
        const float a = SetRotation(target, false);
        if (a < pursuitAngle) state = EnemyState::pursuit;
      }
      Idle();
      break;
    }
    case EnemyState::pursuit: {
      if (d < attackDistance) {
        // Turns first, then tests the angle that is left. Even when this selects attack, Pursuit
        // below still runs this frame, and Attack can come only in a later one.
        const float a = SetRotation(target, true);
        if (a < attackAngle) state = EnemyState::attack;
      }
      d = Vector3::Distance(transform()->position(), target);
      if (d > pursuitDistance) state = EnemyState::idle;
      Pursuit();
      break;
    }
    case EnemyState::attack: {
      if (d > attackDistance) {
        state = EnemyState::pursuit;
        break;
      }
      Require(animator.get() != nullptr, "animator");
      const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
      // One full play of the swing returns to pursuit, where the base Pursuit switches the zone
      // off and turns the enemy again before another attack.
      if (info.IsName("Attack") && info.normalizedTime >= 1.0f) {
        state = EnemyState::pursuit;
        break;
      }
      // With lastAttackTime 10 and attackInterval 2, the next swing waits for enemy time 12; a
      // stopped enemy clock holds it back.
      if (Clock().enemyTime >= lastAttackTime + attackInterval) Attack();
      break;
    }
  }
}

// ---- the base behaviour ----

void Enemy::Attack() {
  Require(animator.get() != nullptr, "animator");
  Require(attackRange.get() != nullptr, "attackRange");
  animator->SetTrigger("Attack");
  // A delayed call, such as the ninja's, can arrive after death, and the zone that GetDeath
  // switched off must stay off.
  if (!isDie) attackRange->set_enabled(true);
  lastAttackTime = Clock().enemyTime;
  swung_ = true;
}

bool Enemy::AboutToStrike() const {
  // Without swung_, the initial lastAttackTime of 0 would read as a fresh swing: at enemy time 0.2
  // with threatTime 0.4, the test below would hold.
  if (isDie || !swung_) return false;
  const TimeManager* tm = TimeManager::Instance();
  return tm && tm->enemyTime < lastAttackTime + threatTime;
}

void Enemy::Idle() {
  Require(attackRange.get() != nullptr, "attackRange");
  attackRange->set_enabled(false);
}

void Enemy::Pursuit() {
  Require(attackRange.get() != nullptr, "attackRange");
  Require(player.get() != nullptr, "player");
  attackRange->set_enabled(false);
  const Vector3 target = player->position();
  SetDestination(target);
  SetRotation(target, true);
}

void Enemy::OnUpdate() {}

void Enemy::GetDamage(int demageValue) {
  health -= demageValue;
  if (hitEffect) hitEffect->PlayFeedbacks(transform()->position());
  engine::Debug::Log("Monster: hitEffect");
  // Health may go negative: 3 minus 5 leaves -2. Hits on a dead enemy still lower it and play the
  // effect, but do not start death again.
  if (health <= 0 && !isDie) GetDeath();
}

void Enemy::GetDeath() {
  if (isDie) return;
  // Set before the rest of the sequence, so a second call returns above and EnemyDestroy is
  // reported at most once per enemy.
  isDie = true;
  if (finishEffect) finishEffect->PlayFeedbacks(transform()->position());
  engine::Debug::Log("Monster: finishEffect");

  Require(meshAgent.get() != nullptr, "meshAgent");
  Require(attackRange.get() != nullptr, "attackRange");
  Require(animator.get() != nullptr, "animator");
  meshAgent->set_enabled(false);
  attackRange->set_enabled(false);
  animator->set_speed(0.0f);  // the pose freezes until the fall plays

  Invoke("DiedAni", engine::Random::Range(0.5f, 0.8f));

  Require(diedObj.get() != nullptr, "diedObj");
  diedObj->SetActive(true);
  if (auto* body = GetComponent<engine::Collider2D>()) body->set_enabled(false);

  common::ILevelRun* run = common::Link<common::ILevelRun>::Get();
  if (run) run->EnemyDestroy();
  const float fade = run ? run->EnemyFadeTime() : 0.0f;
  // Without a linked run, or with a fade time of 0, no removal is scheduled here and the body
  // stays in the scene.
  if (fade != 0.0f) Invoke("EnemyFade", fade);

  Require(enemyControlExtra.get() != nullptr, "enemyControlExtra");
  enemyControlExtra->OnDie();
}

// ---- helpers ----

void Enemy::SetDestination(Vector3 pos) {
  Require(meshAgent.get() != nullptr, "meshAgent");
  if (!meshAgent->enabled()) return;
  Require(animator.get() != nullptr, "animator");
  Require(player.get() != nullptr, "player");
  const float d = Vector3::Distance(transform()->position(), player->position());
  animator->SetTrigger(d < attackDistance ? "Idle" : "Move");
  // A hair of jitter keeps agents that share a target from asking for the very same point.
  const engine::Vector2 jitter = engine::Random::insideUnitCircle() * 0.001f;
  pos.x += jitter.x;
  pos.y += jitter.y;
  agentPos = pos;
  meshAgent->SetDestination(pos);
}

float Enemy::SetRotation(Vector3 pos, bool needSet) {
  engine::Transform* t = transform();
  Vector3 dir = pos - t->position();
  dir.z = 0.0f;
  // Forward stays on z and up points along dir, so the sprite turns only within the level plane: a
  // target straight along +x asks for up on +x.
  const Quaternion desired = Quaternion::LookRotation(Vector3::forward(), dir);
  if (needSet) {
    // A share of the remaining turn, not a fixed step: a delta of 0.02 and turnSpeed 160 give
    // 0.04, so 50 degrees left becomes about 48. A delta of 0 turns nothing.
    const float blend = engine::Mathf::Clamp01(Clock().enemyTimeDelta * turnSpeed / 80.0f);
    t->set_rotation(Quaternion::Lerp(t->rotation(), desired, blend));
  }
  return Quaternion::Angle(desired, t->rotation());
}

void Enemy::DiedAni() {
  Require(animator.get() != nullptr, "animator");
  animator->Play("Die", -1, 0.0f);
  // GetDeath set the speed to 0; without this the fall would stay on its first frame.
  animator->set_speed(1.0f);
}

void Enemy::EnemyFade() { engine::Destroy(gameObject()); }

// The names DiedAni and EnemyFade match the strings GetDeath passes to Invoke; keep both in step
// when renaming.
void Enemy::Reflect(engine::TypeBuilder<Enemy>& t) {
  t.Field("enemyType", &Enemy::enemyType)
      .Field("health", &Enemy::health)
      .Field("damage", &Enemy::damage)
      .Field("moveSpeed", &Enemy::moveSpeed)
      .Field("turnSpeed", &Enemy::turnSpeed)
      .Field("attackDistance", &Enemy::attackDistance)
      .Field("attackAngle", &Enemy::attackAngle)
      .Field("attackInterval", &Enemy::attackInterval)
      .Field("pursuitDistance", &Enemy::pursuitDistance)
      .Field("pursuitAngle", &Enemy::pursuitAngle)
      .Field("attackRange", &Enemy::attackRange, engine::Required)
      .Field("state", &Enemy::state)
      .Field("player", &Enemy::player)
      .Field("meshAgent", &Enemy::meshAgent, engine::Required)
      .Field("agentPos", &Enemy::agentPos)
      .Field("animator", &Enemy::animator, engine::Required)
      .Field("isDie", &Enemy::isDie)
      .Field("isTrigger", &Enemy::isTrigger)
      .Field("lastAttackTime", &Enemy::lastAttackTime)
      .Field("hitEffect", &Enemy::hitEffect)
      .Field("finishEffect", &Enemy::finishEffect)
      .Field("diedObj", &Enemy::diedObj, engine::Required)
      .Field("enemyControlExtra", &Enemy::enemyControlExtra)
      .Field("threatTime", &Enemy::threatTime)
      .Method("Attack", &Enemy::Attack)
      .Method("Idle", &Enemy::Idle)
      .Method("Pursuit", &Enemy::Pursuit)
      .Method("OnUpdate", &Enemy::OnUpdate)
      .Method("GetDamage", &Enemy::GetDamage)
      .Method("GetDeath", &Enemy::GetDeath)
      .Method("DiedAni", &Enemy::DiedAni)
      .Method("EnemyFade", &Enemy::EnemyFade);
}
