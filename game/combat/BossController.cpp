/*
 * Drives the boss's dash attack as a state machine: a charge (In) aims and plans a path that
 * bounces off walls, then a run (Out) carries the boss along it and strikes the player. Update
 * handles aiming, planning and mana; HandleOut is a coroutine that walks the path last planned.
 * They share the point and distance lists, and the state keeps them apart: Update plans in In and
 * ForceOut and does nothing in Out. Mana drained by a charge is held in previewMana and reaches
 * mana when the run ends, so a cancelled charge costs nothing.
 */
#include "combat/BossController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "combat/BossEnemy.h"
#include "combat/CharacterController.h"
#include "combat/PlayerAnimControl.h"
#include "combat/SetPosition.h"
#include "common/TimeManager.h"
#include "engine/async/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

using engine::Collider2D;
using engine::Debug;
using engine::DelayTime;
using engine::GameObject;
namespace Mathf = engine::Mathf;
using engine::Quaternion;
using engine::Ref;
using engine::Task;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kPlayerMask = 1 << BossController::kPlayerBodyLayer;
constexpr int kWallMask = 1 << BossController::kWallLayer;
/// Drawn length of the arrow sprite at scale 1 (its template is scaled by arrowScaleY along it).
constexpr float kArrowSpriteLength = 2.29f;

// Lengths up to 0.00001 give the zero vector instead of a division by almost nothing. Zero then
// means "no direction": the planner skips its casts and StrikeAlong tests for overlap instead.
Vector2 NormalizedOrZero(Vector2 v) {
  const float m = v.magnitude();
  return m > 0.00001f ? v / m : Vector2::zero();
}

Quaternion FaceRotation(Vector2 up) { return Quaternion::LookRotation(Vector3::forward(), Vector3(up.x, up.y, 0.0f)); }

TimeManager& Clocks() {
  TimeManager* tm = TimeManager::Instance();
  if (!tm) throw std::runtime_error("场景缺少 TimeManager");
  return *tm;
}

Task DestroyNextFrame(Ref<GameObject> g) {
  co_await engine::NextFrame();
  if (GameObject* o = g.get()) engine::Destroy(o);
}

void Play(engine::FeedbackPlayer* f, Vector3 position, float intensity = 1.0f) {
  if (f) f->PlayFeedbacks(position, intensity);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Steering

bool BossController::StartIn() {
  // A new charge needs the Idle state and at least inInterval on the enemy clock since the last
  // start: with an interval of 2 and a start at 10, calls before 12 return false.
  const TimeManager& tm = Clocks();
  if (state != CharacterState::Idle || tm.enemyTime < lastInTime + inInterval) return false;
  state = CharacterState::In;
  inAccumulatedTime = 0.0f;
  lastInTime = tm.enemyTime;
  if (PlayerAnimControl* a = playerAnimControl.get()) a->OnAttackIn();
  return true;
}

void BossController::Cancel() {
  ResetInFX();
  if (PlayerAnimControl* a = playerAnimControl.get()) {
    a->SetIsAttackShort(false);
    a->AttackInToIdle();
  }
  state = CharacterState::Idle;
  if (PlayerAnimControl* a = playerAnimControl.get()) a->OnIdle();
  inAccumulatedTime = 0.0f;
  previewMana = mana;
}

void BossController::ResetInFX() {
  // The body's circle stays off for the run; HandleOut turns it on again at the end, unless the
  // boss has died.
  if (engine::CircleCollider2D* c = circle_.get()) c->set_enabled(false);
  if (SetPosition* line = setPosition.get()) {
    line->ifDisappear = true;
    line->disappearTime = inInterval;
  }
}

void BossController::SetMouse(Vector2 pos) { mouse = pos; }

void BossController::Release() {
  if (state == CharacterState::In) HandleOut().Forget();
}

// ---------------------------------------------------------------------------------------------
// The bounce path

bool BossController::CalculateBouncePoint() {
  SetPosition* line = setPosition.get();
  if (!line) throw std::runtime_error("Boss 预制体需要setPosition引用");
  line->gameObject()->SetActive(true);
  line->ifDisappear = false;

  const float T = inAccumulatedTime;
  const float th = shortDashThreshHold;
  const float M = maxInTime();
  // The player's progress expression, kept as tuned.
  const float q = Mathf::Clamp01(std::max(T, th) - th / M - th);
  float L;
  if (T <= th) {
    line->disappear = kDisappearFactor * (1.0f - Mathf::Clamp01(T / th));
    L = shortDashDistance;
  } else {
    line->disappear = kDisappearFactor * q;
    L = fullDashDistance * T / M;
  }
  // remainedDistance serves as the loop's budget and ends at zero, while totalTravel keeps the
  // length and grows with each bounce. HandleOut later refills the one from the other.
  totalTravel = remainedDistance = L;

  Vector2 o = playerPos;
  Vector2 v = NormalizedOrZero(mouse - playerPos);
  bouncePointList = {o};
  // The two lists run in parallel: entry i holds the distance along the path from the start to
  // point i. Whatever adds a point must add its sum too.
  sumDistanceList = {0.0f};
  float s = 0.0f;
  bool tooClose = false;
  bool meetsPlayer = false;

  auto placeArrow = [&](GameObject* a, Vector2 dir, float length) {
    a->SetActive(true);
    Vector3 e = FaceRotation(dir).eulerAngles();
    e.z += 180.0f;
    a->transform()->set_rotation(Quaternion::Euler(e));
    // The height comes to length / arrowScaleY, so a sprite scaled by arrowScaleY is drawn
    // `length` long. For length 4.58 and scale 0.5: 2.29 + (4.58 - 1.145) / 0.5 = 9.16, and 9.16 ×
    // 0.5 = 4.58.
    if (auto* sr = a->GetComponentInChildren<engine::SpriteRenderer>())
      sr->size = Vector2(1.0f, kArrowSpriteLength + (length - arrowScaleY * kArrowSpriteLength) / arrowScaleY);
  };

  while (remainedDistance > 0.0f) {
    const bool aimed = v.x != 0.0f || v.y != 0.0f;
    engine::RaycastHit2D hit;
    if (aimed) {
      hit = engine::Physics2D::Raycast(o, v, remainedDistance, kWallMask);
      // The leg's whole remaining budget, walls or not: what the search reads as "this shot meets him".
      if (engine::Physics2D::Raycast(o, v, remainedDistance, kPlayerMask)) meetsPlayer = true;
    }
    if (!hit) {
      if (!arrow) throw std::runtime_error("Player 预制体需要arrow引用 ");
      if (GameObject* old = arrowInstance.get()) engine::Destroy(old);
      GameObject* a = engine::Instantiate(arrow, Vector3(o.x, o.y, 0.0f), Quaternion::identity());
      arrowInstance = a;
      placeArrow(a, v, remainedDistance);
      DestroyNextFrame(a).Forget();
      bouncePointList.push_back(o + v * remainedDistance);
      s += remainedDistance;
      sumDistanceList.push_back(s);
      remainedDistance = 0.0f;
      break;
    }
    const float h = hit.distance;
    // A single very short leg can happen in a corner, but two in a row mean the path is stuck. The
    // points found so far stay in the lists; the drawn line keeps its earlier points.
    if (h < 0.01f && tooClose) {
      Debug::LogError("出现卡墙情况");
      return false;
    }
    if (arrow) {
      GameObject* a = engine::Instantiate(arrow, Vector3(o.x, o.y, 0.0f), Quaternion::identity());
      placeArrow(a, v, h);
      DestroyNextFrame(a).Forget();
    }
    // The small step off the wall keeps the next cast from starting on the surface and hitting it
    // at distance zero.
    o = hit.point + hit.normal * 0.001f;
    bouncePointList.push_back(o);
    s += h;
    sumDistanceList.push_back(s);
    v = NormalizedOrZero(Vector2::Reflect(v, hit.normal));
    // Part of the leg just used is given back. With a budget of 10, a wall at 4 and a ratio of
    // 0.5, 8 remain and totalTravel becomes 12; if no wall follows, the sums read 0, 4, 12, so the
    // last one equals totalTravel. The ratio must stay below 1, or the budget would not shrink and
    // the loop could go on between two walls.
    remainedDistance = remainedDistance - h + h * bounceRegenRatio;
    totalTravel += h * bounceRegenRatio;
    tooClose = h < 0.01f;
  }

  line->points = bouncePointList;
  return meetsPlayer;
}

// ---------------------------------------------------------------------------------------------
// The run

CharacterController* BossController::PlayerBehind(Collider2D* c) {
  if (!c) return nullptr;
  GameObject* g = c->gameObject();
  if (auto* cc = g->GetComponent<CharacterController>()) return cc;
  // His body collider sits on a child of the object that carries the controller.
  return g->GetComponentInParent<CharacterController>();
}

// Sweeps the boss's circle ahead by `reach`. Earlier hits are not remembered here, so a player who
// stays within reach gets a HitByDamage call on each frame of the run. A player-layer collider
// with no controller throws, which ends the run in HandleOut's handler.
void BossController::StrikeAlong(Vector2 at, Vector2 dir, float reach) {
  Collider2D* met = nullptr;
  if (dir.x != 0.0f || dir.y != 0.0f) {
    const engine::RaycastHit2D h = engine::Physics2D::CircleCast(at, characterRadius, dir, reach, kPlayerMask);
    if (h) met = h.collider.get();
  } else {
    // Standing on the path's last point: only what the circle covers.
    met = engine::Physics2D::OverlapCircle(at, characterRadius, kPlayerMask);
  }
  if (!met) return;
  CharacterController* cc = PlayerBehind(met);
  if (!cc) throw std::runtime_error("Boss 冲刺碰到的玩家层物体没有 CharacterController: " + met->gameObject()->name);
  cc->HitByDamage(bossEnemy.get());
}

Task BossController::HandleOut() {
  try {
    // 1. The path planned while charging, as it stands; no clock is touched.
    ResetInFX();
    // From here Update neither aims nor plans, so it leaves the lists alone while the coroutine
    // walks them over many frames.
    state = CharacterState::Out;

    // 2.
    outTime = 0.0f;
    index = 0;
    enemyMarked.clear();
    enemyMarkedTime.clear();
    const float T = inAccumulatedTime;
    const float th = shortDashThreshHold;
    const float M = maxInTime();
    const float ratio = std::max(T, th) / M;
    // The planned length without the distance regained at walls, by the same rule as in
    // CalculateBouncePoint. The speed below is measured against it.
    const float initDistance = T > th ? fullDashDistance * T / M : shortDashDistance;
    remainedDistance = totalTravel;

    // 3.
    if (bouncePointList.size() < 2) {
      Debug::LogError("射线检测出错");
      state = CharacterState::Idle;
      if (PlayerAnimControl* a = playerAnimControl.get()) a->OnIdle();
      previewMana = mana;
      co_return;
    }
    // 4.
    currentDir = NormalizedOrZero(bouncePointList[1] - bouncePointList[0]);
    // 5.
    PlayerAnimControl* anim = playerAnimControl.get();
    if (T <= th) {
      if (anim) anim->OnAttackOut_1();
      // A short dash has a flat price in place of the drain: with mana 80 and a cost of 10 it
      // leaves 70, however much the charge had taken off the preview.
      previewMana = mana - shortDashManaCost;
      if (anim) anim->SetIsAttackShort(true);
    } else if (anim) {
      anim->OnAttackOut();
    }
    // 6.
    if (sumDistanceList.back() / fullDashDistance > 0.95f)
      if (PlayerAnimControl* a = playerAnimControl.get()) a->OnAttackOut_3();
    // 7.
    Play(dashStart.get(), transform()->position(), ratio);

    // 8. One pass per frame on the enemy clock until the path is spent.
    engine::CancellationTokenSource run;
    size_t lastIndex = 0;
    while (!run.IsCancellationRequested()) {
      co_await engine::NextFrame();
      const float delta = Clocks().enemyTimeDelta;
      outTime += delta;

      const size_t last = sumDistanceList.size() - 1;
      // Searches backwards for the last point already passed. With sums 0, 4, 12 and 5 travelled,
      // i is 1. A frame long enough to pass two corners lands on the later one.
      size_t i = last;
      while (i > 0 && sumDistanceList[i] > traveledDistance()) --i;
      index = static_cast<int>(i);
      if (i != lastIndex) {
        const Vector2 corner = bouncePointList[i];
        // The step before may have gone past the corner, so the boss is put back on it before
        // taking the new direction.
        transform()->set_position(Vector3(corner.x, corner.y, 0.0f));
        co_await OnSegmentEnd(true);
        lastIndex = i;
      }
      currentDir = i < last ? NormalizedOrZero(bouncePointList[i + 1] - bouncePointList[i]) : Vector2::zero();

      const float base = T < th ? shortDashSpeed : fullDashSpeed;
      // Without bounces k starts at 2 and falls towards 1, so the speed drops from four times base
      // × ratio to about one. Distance regained at walls raises the start: with 12 to go on a
      // length of 10, k is 2.2 and k × k is 4.84.
      const float k = remainedDistance / initDistance + 1.0f;
      const float speed = base * ratio * k * k;

      transform()->set_rotation(FaceRotation(currentDir));
      SpawnAfterimage();

      const Vector2 dir = NormalizedOrZero(currentDir);
      const float step = speed * delta;
      const Vector3 pos = transform()->position() + Vector3(dir.x, dir.y, 0.0f) * step;
      transform()->set_position(pos);

      // Every frame of the run, whatever the charge: the circle ahead, up to the segment's end.
      const float toEnd = i < last ? sumDistanceList[i + 1] - traveledDistance() : remainedDistance;
      // The sweep is cut at the segment's end so that it does not reach on past a corner: with a
      // step of 0.5 and 0.2 left, it covers 0.2. The outer max keeps the reach from going
      // negative.
      StrikeAlong(Vector2(pos.x, pos.y), dir, std::max(std::min(step, toEnd), 0.0f));

      remainedDistance -= step;
      if (remainedDistance <= 0.0f) {
        const Vector2 end = bouncePointList.back();
        // Snaps to the planned end, which removes the last step's overshoot. Cancelling here just
        // ends the loop; the waits are not given its token.
        transform()->set_position(Vector3(end.x, end.y, 0.0f));
        run.Cancel();
      }
    }

    // 10. (No clocks to set, no strikes to replay, nothing to report.)
    index += 1;
    co_await OnSegmentEnd(false);

    if (previewMana <= 0.0f) {
      state = CharacterState::Tired;
      dashTiredTimeRemained = fullDashTiredTime;
      if (PlayerAnimControl* a = playerAnimControl.get()) a->OnTired();
    } else {
      state = CharacterState::Idle;
      if (PlayerAnimControl* a = playerAnimControl.get()) a->OnIdle();
    }
    // A boss that died during the run keeps its body's collider off: the death switched it off, and a
    // corpse the swordsman's dash could still mark would take strikes and play its hurt again.
    BossEnemy* boss = bossEnemy.get();
    if (!(boss && boss->isDie))
      if (engine::CircleCollider2D* c = circle_.get()) c->set_enabled(true);
    // Cleared after OnSegmentEnd(false), which still reads it to tell a short dash from a long
    // one.
    inAccumulatedTime = 0.0f;
    mana = Mathf::Clamp(previewMana, -200.0f, 100.0f);
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    // A broken run must not leave the boss stuck in Out for the rest of the fight.
    Debug::LogError(std::string("Boss 冲刺中断: ") + e.what());
    state = CharacterState::Idle;
    previewMana = mana;
  }
}

// Closes a segment: its marks join those of the whole run. On a wall it returns without a timed
// wait, so the run is not held up; at the path's end it waits 50 ms of scaled time before the
// finishing animation.
Task BossController::OnSegmentEnd(bool onWall) {
  enemyMarked.insert(enemyMarked.end(), currentSegmentEnemy.begin(), currentSegmentEnemy.end());
  enemyMarkedTime.insert(enemyMarkedTime.end(), currentSegmentEnemyTime.begin(), currentSegmentEnemyTime.end());
  currentSegmentEnemy.clear();
  currentSegmentEnemyTime.clear();
  if (onWall) {
    if (PlayerAnimControl* a = playerAnimControl.get()) a->OnWall();
    Play(segmentEnd.get(), transform()->position());
    co_return;
  }
  co_await engine::Delay(50, DelayTime::Scaled);
  if (PlayerAnimControl* a = playerAnimControl.get()) a->OnAttackFinish();
  if (inAccumulatedTime > shortDashThreshHold) Play(dashEnd.get(), transform()->position());
}

// The pause runs on unscaled time, so slow motion does not stretch it. Update keeps aiming and
// replanning in ForceOut meanwhile, so the run follows the aim as it is when the pause ends.
Task BossController::ForceOutAfterPause() {
  co_await engine::Delay(forceOutPrepareTime, DelayTime::Unscaled);
  co_await HandleOut();
}

// Called once per frame of the run. The copy of the hat is an object of its own, not a child, so
// it stays behind while the boss moves on, and it is removed after its 0.05 s fade.
void BossController::SpawnAfterimage() {
  engine::SpriteRenderer* hat = 斗笠1.get();
  if (!hat) return;
  GameObject* g = GameObject::Create("BossAfterimage");
  engine::Transform* t = g->transform();
  t->set_position(transform()->position());
  t->set_rotation(transform()->rotation());
  t->set_localScale(Vector3(0.1f, 0.1f, 0.1f));
  auto* sr = g->AddComponent<engine::SpriteRenderer>();
  sr->sprite = hat->sprite;
  sr->color = engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
  Ref<GameObject> handle(g);
  engine::DOColor(sr, engine::Color{0.0f, 0.0f, 0.0f, 0.0f}, 0.05f)
      ->SetEase(engine::Ease::OutQuad)
      ->OnComplete([handle] {
        if (GameObject* o = handle.get()) engine::Destroy(o);
      });
}

// ---------------------------------------------------------------------------------------------
// The frame

void BossController::Awake() { bossEnemy = GetComponent<BossEnemy>(); }

void BossController::Start() {
  circle_ = GetComponent<engine::CircleCollider2D>();
  const Vector3 p = transform()->position();
  playerPos = Vector2(p.x, p.y);
  // A release before any plan still has a path: two points where the boss stands.
  bouncePointList = {playerPos, playerPos};
}

// Closes a fraction of the gap per call: rotationLerp 9 and delta 0.02 give 9 / 3 × 0.02 = 0.06 of
// it. The clamp stops a long frame from overshooting. playerPos must be current, which Update sees
// to.
void BossController::TurnTowardAim(float delta) {
  const Vector2 dir = mouse - playerPos;
  if (dir.x == 0.0f && dir.y == 0.0f) return;
  const Quaternion target = FaceRotation(dir);
  transform()->set_rotation(Quaternion::Lerp(transform()->rotation(), target, Mathf::Clamp01(rotationLerp / 3.0f * delta)));
}

void BossController::Update() {
  const float d = Clocks().enemyTimeDelta;
  const Vector3 p = transform()->position();
  playerPos = Vector2(p.x, p.y);
  BossEnemy* boss = bossEnemy.get();

  switch (state) {
    case CharacterState::Idle:
      mana = Mathf::Clamp(mana + manaRegen * d, 0.0f, 100.0f);
      previewMana = mana;
      if (boss)
        if (engine::PolygonCollider2D* zone = boss->attackRange.get()) zone->set_enabled(false);
      break;
    case CharacterState::In: {
      TurnTowardAim(d);
      if (boss) boss->canGetDamage = true;
      CalculateBouncePoint();
      const float t = inAccumulatedTime;
      const Vector3 at = transform()->position();
      // True on the one frame in which the charge passes the threshold, so the effect plays once:
      // with a threshold of 0.5, t = 0.49 and d = 0.02 set it off. A stopped clock (d = 0) does
      // not.
      if (t <= shortDashThreshHold && shortDashThreshHold < t + d) Play(inPhasePointFive.get(), at);
      if (t <= midDashThreshHold && midDashThreshHold < t + d) {
        Play(inPhaseOnePointFive.get(), at);
        // Late in the charge the boss is committed: strikes glance off until it has dashed.
        if (boss) boss->canGetDamage = false;
      }
      if (t <= maxInTime() && maxInTime() < t + d) Play(inPhaseThree.get(), at);
      inAccumulatedTime += d;
      previewMana -= manaCost * d;
      if (previewMana <= 0.0f) {
        // An empty preview forces the dash. A charge of at least kForceOutAt gets a pause first,
        // in which the aim can still move; a shorter one goes at once.
        if (inAccumulatedTime >= kForceOutAt) {
          state = CharacterState::ForceOut;
          ForceOutAfterPause().Forget();
        } else {
          state = CharacterState::Out;
          if (PlayerAnimControl* a = playerAnimControl.get()) a->OnAttackOut();
          HandleOut().Forget();
        }
      }
      break;
    }
    case CharacterState::ForceOut:
      TurnTowardAim(d);
      CalculateBouncePoint();
      break;
    case CharacterState::Out:
      break;
    case CharacterState::Tired:
      dashTiredTimeRemained -= d;
      if (dashTiredTimeRemained <= 0.0f) {
        state = CharacterState::Idle;
        if (PlayerAnimControl* a = playerAnimControl.get()) a->OnIdle();
      }
      break;
  }
}

// Eases an idle boss out of what it overlaps, toward the spot one characterRadius from the closest
// point. With that point at x = 0, the boss at 0.3 and a radius of 0.5, the target is 0.5; a blend
// of 0.2 moves it to 0.34 this time.
void BossController::OnTriggerStay2D(Collider2D* other) {
  if (state != CharacterState::Idle || !other) return;
  const Vector3 pos = transform()->position();
  const Vector2 at(pos.x, pos.y);
  const Vector2 c = other->ClosestPoint(at);
  // Unlike the swordsman's, a centre on the closest point itself has no way out: the target is that point.
  const Vector2 away = NormalizedOrZero(at - c);
  const Vector2 target = c + away * characterRadius;
  const float blend = Mathf::Clamp01(Clocks().enemyTimeDelta * followSpeed);
  transform()->set_position(Vector3::Lerp(pos, Vector3(target.x, target.y, 0.0f), blend));
  engine::Physics2D::SyncTransforms();
}

void BossController::Reflect(engine::TypeBuilder<BossController>& t) {
  using C = BossController;
  // These strings are the names by which data reaches the members, so keep them when a member is
  // renamed. setPosition alone is marked Required, in line with the planner, which throws without
  // it.
  t.Field("dashStart", &C::dashStart)
      .Field("finish", &C::finish)
      .Field("beHit", &C::beHit)
      .Field("inPhasePointFive", &C::inPhasePointFive)
      .Field("inPhaseOnePointFive", &C::inPhaseOnePointFive)
      .Field("inPhaseThree", &C::inPhaseThree)
      .Field("dashEnd", &C::dashEnd)
      .Field("segmentEnd", &C::segmentEnd)
      .Field("setPosition", &C::setPosition, engine::Required)
      .Field("mana", &C::mana)
      .Field("previewMana", &C::previewMana)
      .Field("manaMax", &C::manaMax)
      .Field("manaRegen", &C::manaRegen)
      .Field("manaCost", &C::manaCost)
      .Field("forceOutPrepareTime", &C::forceOutPrepareTime)
      .Field("arrow", &C::arrow)
      .Field("arrowInstance", &C::arrowInstance)
      .Field("inInterval", &C::inInterval)
      .Field("state", &C::state)
      .Field("inAccumulatedTime", &C::inAccumulatedTime)
      .Field("mouse", &C::mouse)
      .Field("playerPos", &C::playerPos)
      .Field("lastInTime", &C::lastInTime)
      .Field("rotationLerp", &C::rotationLerp)
      .Field("followSpeed", &C::followSpeed)
      .Field("characterRadius", &C::characterRadius)
      .Field("playerAnimControl", &C::playerAnimControl)
      .Field("enemyMarked", &C::enemyMarked)
      .Field("enemyMarkedTime", &C::enemyMarkedTime)
      .Field("currentSegmentEnemy", &C::currentSegmentEnemy)
      .Field("currentSegmentEnemyTime", &C::currentSegmentEnemyTime)
      .Field("outTime", &C::outTime)
      .Field("bossEnemy", &C::bossEnemy)
      .Field("斗笠1", &C::斗笠1)
      .Field("bounceRegenRatio", &C::bounceRegenRatio)
      .Field("shortDashThreshHold", &C::shortDashThreshHold)
      .Field("midDashThreshHold", &C::midDashThreshHold)
      .Field("shortDashManaCost", &C::shortDashManaCost)
      .Field("shortDashDistance", &C::shortDashDistance)
      .Field("shortDashSpeed", &C::shortDashSpeed)
      .Field("fullDashSpeed", &C::fullDashSpeed)
      .Field("fullDashDistance", &C::fullDashDistance)
      .Field("fullDashTiredTime", &C::fullDashTiredTime)
      .Field("dashTiredTimeRemained", &C::dashTiredTimeRemained)
      .Field("arrowScaleY", &C::arrowScaleY)
      .Field("bouncePointList", &C::bouncePointList)
      .Field("sumDistanceList", &C::sumDistanceList)
      .Field("remainedDistance", &C::remainedDistance)
      .Field("totalTravel", &C::totalTravel)
      .Field("index", &C::index)
      .Field("currentDir", &C::currentDir)
      .Method("Cancel", &C::Cancel)
      .Method("ResetInFX", &C::ResetInFX)
      .Method("Release", &C::Release);
}
