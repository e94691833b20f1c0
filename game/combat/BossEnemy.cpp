/*
 * Runs the boss's side of the fight: it picks a dash by health, steers the dash engine through
 * aim, charge and release, and handles hits and death. Attack raises isAttack and starts a task it
 * does not wait for; that task lowers the flag when its rest ends, or at once if the charge is
 * refused. Damage passes two gates: canGetDamage, reopened by each attack, and canGetDamageAbove,
 * closed for a while by each hit. The tasks fetch bc again after waiting instead of keeping the
 * old pointer.
 */
#include "combat/BossEnemy.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <typeindex>

#include "combat/BossController.h"
#include "combat/CharacterController.h"
#include "combat/PlayerAnimControl.h"
#include "common/ILevelRun.h"
#include "common/Link.h"
#include "enemies/EnemyControlExtra.h"
#include "engine/anim/Animator.h"
#include "engine/async/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"

using engine::Debug;
using engine::DelayTime;
using engine::Task;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
/// Seconds of engine time the boss is guarded after each hit it takes.
constexpr float kGuardSeconds = 3.0f;

/// A float as a person would write it (the shortest form that reads back the same).
std::string Shortest(float v) {
  char buf[32];
  // to_chars writes no terminator, so the string is built from the range up to end. For example,
  // 0.1f gives "0.1", where to_string would give "0.100000".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

void BossEnemy::Start() {
  // The base start configures a navigation agent; the boss has none and does not walk.
  if (CharacterController* cc = CharacterController::Instance()) player = cc->transform();
  enemyControlExtra = GetComponent<EnemyControlExtra>();
  canGetDamageAbove = true;
  canGetDamage = true;
}

// ---------------------------------------------------------------------------------------------
// The attacks

void BossEnemy::Attack() {
  if (isAttack) return;
  Require(bc.get() != nullptr, "bc");
  // Raised before the dash starts, because Dash2 and Dash3 lower it when StartIn refuses; raising
  // it afterwards could leave it stuck and block further attacks.
  isAttack = true;
  if (health > 6) {
    lastAttack_ = "DashStraight";
    DashStraight().Forget();
    Debug::Log("BOSS+DashStraight");
  } else if (health < 4) {
    lastAttack_ = "Dash3";
    Dash3().Forget();
    Debug::Log("BOSS+Dash3");
  } else {
    lastAttack_ = "Dash2";
    Dash2().Forget();
    Debug::Log("BOSS+Dash2");
  }
}

void BossEnemy::Idle() {}

void BossEnemy::Pursuit() {}

Task BossEnemy::DashStraight() {
  BossController* c = bc.get();
  Require(c != nullptr, "bc");
  Require(player.get() != nullptr, "player");
  // The position is read once, so the aim does not follow a swordsman who moves during the
  // wind-up.
  const Vector3 target = player->position();
  c->mouse = Vector2(target.x, target.y);
  c->StartIn();
  // The wind-up a player reads: engine time, so bullet time stretches it.
  co_await engine::Delay(800, DelayTime::Scaled);
  // The charge may have ended during the wait, for instance through Cancel on death, so only a
  // state still at In is released. The run is not awaited: the rest below counts from the release,
  // not from the end of the dash.
  if (BossController* now = bc.get(); now && now->state == CharacterState::In) now->HandleOut().Forget();
  canGetDamage = true;
  if (PlayerAnimControl* a = playerAnimControl.get()) a->OnTired();
  co_await engine::Delay(canGetDamageTime, DelayTime::Scaled);
  isAttack = false;
}

Task BossEnemy::SearchBankShot(int passes, long waitMs, int firstAngle, int endAngle, size_t minPoints,
                               bool logCharge) {
  // Every pass searches afresh, since the planned path depends on the charge so far and the
  // swordsman may have moved. The break leaves only the angle loop, so a later pass overwrites an
  // earlier find.
  for (int pass = 0; pass < passes; ++pass) {
    co_await engine::Delay(waitMs, DelayTime::Unscaled);
    BossController* c = bc.get();
    if (!c) co_return;
    const Vector3 here = transform()->position();
    for (int angle = firstAngle; angle < endAngle; angle += 5) {
      const float a = static_cast<float>(angle) * kDegToRad;
      // The aim point lies one unit from the boss. If no angle qualifies, the last one tried
      // stays: 462, the same direction as 102, for Dash2, and 480, or 120, for Dash3.
      c->mouse = Vector2(here.x + std::cos(a), here.y + std::sin(a));
      // The plan must run first, as the point count is read from the list it fills.
      if (c->CalculateBouncePoint() && c->bouncePointList.size() >= minPoints) {
        if (logCharge) Debug::Log(Shortest(c->inAccumulatedTime));
        break;
      }
    }
  }
}

Task BossEnemy::Dash2() {
  BossController* c = bc.get();
  Require(c != nullptr, "bc");
  // A refused charge ends the attack without a rest, so the next Attack call can try again.
  if (!c->StartIn()) {
    isAttack = false;
    co_return;
  }
  // Fifteen waits of 50 ms plus the 500 ms below put the release at least 1250 ms after the charge
  // begins, in real time, unlike the scaled wind-up of DashStraight.
  co_await SearchBankShot(15, 50, 102, 463, 2, true);
  co_await engine::Delay(500, DelayTime::Unscaled);
  if (BossController* now = bc.get(); now && now->state == CharacterState::In) now->HandleOut().Forget();
  canGetDamage = true;
  if (PlayerAnimControl* a = playerAnimControl.get()) a->OnTired();
  Debug::Log("before dash2");
  co_await engine::Delay(canGetDamageTime, DelayTime::Unscaled);
  Debug::Log(std::string("Dash2") + (isAttack ? "True" : "False"));
  isAttack = false;
}

Task BossEnemy::Dash3() {
  BossController* c = bc.get();
  Require(c != nullptr, "bc");
  if (!c->StartIn()) {
    isAttack = false;
    co_return;
  }
  // More than 3 points: the shot banks off at least two walls.
  co_await SearchBankShot(30, 25, 125, 485, 4, false);
  // Thirty passes of 25 ms also make 750 ms, so the least wait before release equals that of
  // Dash2.
  co_await engine::Delay(500, DelayTime::Unscaled);
  if (BossController* now = bc.get(); now && now->state == CharacterState::In) now->HandleOut().Forget();
  canGetDamage = true;
  if (PlayerAnimControl* a = playerAnimControl.get()) a->OnTired();
  co_await engine::Delay(canGetDamageTime, DelayTime::Unscaled);
  isAttack = false;
}

// ---------------------------------------------------------------------------------------------
// Strikes and death

void BossEnemy::GetDamage(int demageValue) {
  if (!canGetDamageAbove || !canGetDamage) return;
  Enemy::GetDamage(demageValue);
  if (PlayerAnimControl* a = playerAnimControl.get()) {
    // Read after the base call has handled the strike, so the hat follows the resulting health.
    a->SetHatState(health / 3);
    a->OnHurt();
  }
  if (BossController* c = bc.get())
    if (engine::FeedbackPlayer* f = c->beHit.get()) f->PlayFeedbacks(Vector3::zero(), 1.0f);
  canGetDamageAbove = false;
  guardEnds_ = engine::Time::time + kGuardSeconds;
  // The string must match the method name registered in Reflect. This call reopens the gate;
  // guardEnds_ only serves GuardTimeLeft.
  Invoke("ReCanGetDamage", kGuardSeconds);
}

void BossEnemy::ReCanGetDamage() { canGetDamageAbove = true; }

float BossEnemy::GuardTimeLeft() const {
  if (canGetDamageAbove) return 0.0f;
  // Clamped because the end time can pass shortly before the invoked method raises the flag.
  return std::max(guardEnds_ - engine::Time::time, 0.0f);
}

void BossEnemy::GetDeath() {
  if (isDie) return;
  // Set before anything else so that a repeated call cannot count the kill twice.
  isDie = true;
  if (finishEffect) finishEffect->PlayFeedbacks(transform()->position());
  Require(attackRange.get() != nullptr, "attackRange");
  attackRange->set_enabled(false);
  if (PlayerAnimControl* a = playerAnimControl.get()) a->OnDied();
  Require(diedObj.get() != nullptr, "diedObj");
  diedObj->SetActive(true);
  if (auto* body = GetComponent<engine::Collider2D>()) body->set_enabled(false);
  if (common::ILevelRun* run = common::Link<common::ILevelRun>::Get()) run->EnemyDestroy();
  if (BossController* c = bc.get()) c->Cancel();
}

// ---------------------------------------------------------------------------------------------

void BossEnemy::Reflect(engine::TypeBuilder<BossEnemy>& t) {
  using E = BossEnemy;
  // The loop below finds meshAgent by name; if that field were renamed, it would change nothing
  // and report no error.
  t.Base<Enemy>()
      .Field("playerAnimControl", &E::playerAnimControl, engine::Required)
      .Field("bc", &E::bc, engine::Required)
      .Field("canGetDamage", &E::canGetDamage)
      .Field("canGetDamageTime", &E::canGetDamageTime)
      .Field("isAttack", &E::isAttack)
      .Field("canGetDamageAbove", &E::canGetDamageAbove)
      .Method("ReCanGetDamage", &E::ReCanGetDamage);
  // The boss does not walk: the navigation agent every other enemy must have is optional here.
  if (engine::TypeInfo* self = engine::TypeRegistry::Find(std::type_index(typeid(BossEnemy))))
    for (engine::FieldInfo& f : self->fields)
      if (f.name == "meshAgent") f.required = false;
}
