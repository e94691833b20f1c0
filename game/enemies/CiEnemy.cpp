#include "enemies/CiEnemy.h"

#include "common/IPlayer.h"
#include "common/Link.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

using engine::Vector3;

namespace {
constexpr int kHideLayer = 1;
constexpr float kShowBeforeStrike = 0.5f;  // seconds of engine time between showing and the swing
}  // namespace

void CiEnemy::Attack() {
  Require(animator.get() != nullptr, "animator");
  animator->Play("CiShow", kHideLayer);
  // Until the first delayed swing records lastAttackTime the attack state calls this every frame, and
  // each call schedules its own swing; that is how the ninja has always struck, so it stays.
  engine::Ref<CiEnemy> self(this);
  ++pendingSwings_;
  engine::Tween::DelayedCall(kShowBeforeStrike, [self] {
    if (CiEnemy* e = self.get()) {
      --e->pendingSwings_;
      e->Enemy::Attack();
    }
  })->SetTarget(this);
}

bool CiEnemy::AboutToStrike() const { return Enemy::AboutToStrike() || (!isDie && pendingSwings_ > 0); }

void CiEnemy::Pursuit() {
  float d = 0.0f;
  if (PlayerDistance(d) && d < skillDistance) {
    Require(animator.get() != nullptr, "animator");
    animator->Play("CiHide", kHideLayer);
  }
  Enemy::Pursuit();
}

void CiEnemy::OnUpdate() {
  common::IPlayer* pc = common::Link<common::IPlayer>::Get();
  float d = 0.0f;
  if (!pc || !PlayerDistance(d)) return;
  if (d < skillDistance && !isPlayerNearby) {
    isPlayerNearby = true;
    pc->EnterWarning();
  }
  // A dead ninja inside the radius joins above and leaves here, so at the end of the frame it does
  // not count.
  if ((d > skillDistance || isDie) && isPlayerNearby) LeaveWarning();
}

void CiEnemy::GetDamage(int demageValue) {
  Require(animator.get() != nullptr, "animator");
  animator->Play("CiShow", kHideLayer);
  Enemy::GetDamage(demageValue);
}

void CiEnemy::OnDestroy() {
  Enemy::OnDestroy();
  if (!isPlayerNearby) return;
  engine::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  if (scene && scene->isClearing()) return;  // the whole level goes, the player with it
  LeaveWarning();
}

bool CiEnemy::PlayerDistance(float& d) const {
  engine::Transform* p = player.get();
  if (!p) return false;
  d = Vector3::Distance(transform()->position(), p->position());
  return true;
}

void CiEnemy::LeaveWarning() {
  isPlayerNearby = false;
  if (common::IPlayer* pc = common::Link<common::IPlayer>::Get()) pc->LeaveWarning();
}

void CiEnemy::Reflect(engine::TypeBuilder<CiEnemy>& t) {
  t.Base<Enemy>().Field("skillDistance", &CiEnemy::skillDistance).Field("isPlayerNearby", &CiEnemy::isPlayerNearby);
}
