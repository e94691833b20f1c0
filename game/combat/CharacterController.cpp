/*
 * Runs the player's gathered, wall-bouncing dash and the damage rules around it. Update is a state
 * machine: while In, it gathers time, drains previewMana and has CalculateBouncePoint redraw the
 * path. InputUp starts HandleOut, a coroutine that rebuilds the path, walks it frame by frame,
 * collects enemy marks through RaycastOnEnemy and deals the strikes afterwards. Plan and walk
 * share bouncePointList, sumDistanceList, remainedDistance and totalTravel. previewMana holds the
 * tentative cost until a finished dash copies it to mana. State, time scales and the contact
 * trigger change together, so leaving a gather or a dash means restoring all three.
 */
#include "combat/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "combat/CursorControl.h"
#include "combat/PlayerAnimControl.h"
#include "combat/SetPosition.h"
#include "common/IGoalTracker.h"
#include "common/ILevelRun.h"
#include "common/Link.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "enemies/FindEnemyScript.h"
#include "engine/async/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ConstantForce2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Volume.h"
#include "engine/tween/Tween.h"

using engine::Collider2D;
using engine::Debug;
using engine::DelayTime;
using engine::GameObject;
namespace Mathf = engine::Mathf;
using engine::Quaternion;
using engine::Ref;
using engine::Task;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

namespace {

// Physics queries take a bit mask, while the layer() comparisons further down take the plain layer
// number; the two forms are not interchangeable.
constexpr int kEnemyMask = 1 << CharacterController::kEnemyLayer;
constexpr int kWallMask = 1 << CharacterController::kWallLayer;
/// Drawn length of the arrow sprite at scale 1 (its template is scaled by arrowScaleY along it).
constexpr float kArrowSpriteLength = 2.29f;

// Gives a unit vector, or exactly zero when the input is too short to divide by. Callers rely on
// that exact zero: they compare x and y with 0 to recognise "no direction" before casting.
Vector2 NormalizedOrZero(Vector2 v) {
  const float m = v.magnitude();
  return m > 0.00001f ? v / m : Vector2::zero();
}

/// Rotation about z that points local up along `up`.
Quaternion FaceRotation(Vector2 up) { return Quaternion::LookRotation(Vector3::forward(), Vector3(up.x, up.y, 0.0f)); }

// Turns a missing TimeManager into an exception instead of a null dereference. Inside HandleOut
// that exception ends in AbandonDash.
TimeManager& Clocks() {
  TimeManager* tm = TimeManager::Instance();
  if (!tm) throw std::runtime_error("场景缺少 TimeManager");
  return *tm;
}

/// Destroys one object in the next frame (the aim line's arrows live for a single frame).
Task DestroyNextFrame(Ref<GameObject> g) {
  // The handle is read only after the wait, because CalculateBouncePoint may already have
  // destroyed the last arrow through arrowInstance.
  co_await engine::NextFrame();
  if (GameObject* o = g.get()) engine::Destroy(o);
}

/// One strike of a dash, replayed after the delay at which the enemy was crossed (real time).
Task StrikeAfter(Ref<Enemy> enemy, long milliseconds) {
  // The delay ignores the time scale, so the slow motion set at the end of a dash does not stretch
  // the rhythm. The enemy is looked up after the wait, and a strike on one that is gone is
  // dropped.
  co_await engine::Delay(milliseconds, DelayTime::Unscaled);
  if (Enemy* e = enemy.get()) e->GetDamage(3);
}

/// Mana given back after a dash, by the number of distinct enemies struck. Five strikes refund nothing.
float RefundFor(int distinctEnemies) {
  // The result is added to previewMana and clamped by the caller: a dash that left previewMana at
  // -30 and struck six enemies ends at 70, while one that left it at 20 ends at 100.
  switch (distinctEnemies) {
    case 0:
      return 0.0f;
    case 1:
      return 5.0f;
    case 2:
      return 15.0f;
    case 3:
      return 30.0f;
    case 4:
      return 50.0f;
    case 5:
      return 0.0f;
    default:
      return 100.0f;
  }
}

// Effects are optional: an unassigned player is skipped, so callers can pass the result of get()
// unchecked.
void Play(engine::FeedbackPlayer* f, Vector3 position, float intensity = 1.0f) {
  if (f) f->PlayFeedbacks(position, intensity);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Input

void CharacterController::InputDown() {
  // A new gather is refused until inInterval has passed on the player's clock since the last
  // accepted press. With an interval of 0.3 and a press at 10.0, one at 10.2 is ignored and one at
  // 10.3 is taken.
  const TimeManager& tm = Clocks();
  if (tm.playerTime < lastInTime + inInterval) return;
  state = CharacterState::In;
  inAccumulatedTime = 0.0f;
  isHoldCursor = true;
  lastInTime = tm.playerTime;
}

void CharacterController::InputUp() {
  // Below half a second the state is left for HandleOut to change; in both cases HandleOut plans
  // the real path and sets Out itself. The task is not awaited, so the caller carries on while the
  // dash runs.
  if (inAccumulatedTime >= 0.5f) state = CharacterState::Out;
  HandleOut().Forget();
}

void CharacterController::InputCancel() {
  // Has to come first: ResetInFX switches the trigger off and restores only the player's clock,
  // and the lines below undo the one and complete the other.
  ResetInFX();
  // No dash follows, so nothing else would turn the trigger back on or lift the bullet time that
  // the gathering left on the enemies and the engine.
  if (Collider2D* c = trigger_.get()) c->set_enabled(true);
  TimeManager::SetAll(1.0f);
  if (PlayerAnimControl* anim = playerAnimControl.get()) {
    anim->SetIsAttackShort(false);
    anim->AttackInToIdle();
  }
  state = CharacterState::Idle;
  if (PlayerAnimControl* anim = playerAnimControl.get()) anim->OnIdle();
  inAccumulatedTime = 0.0f;
  // The gather drained only the preview, so copying mana back makes a cancelled gather free.
  previewMana = mana;
}

void CharacterController::ResetInFX() {
  // Shared by release and cancel. The trigger goes off here because a dash finds its enemies by
  // circle casts; whoever calls this must see that it is turned on again, as InputCancel, the end
  // of HandleOut and AbandonDash do.
  if (Collider2D* c = trigger_.get()) c->set_enabled(false);
  TimeManager::SetOnlyPlayer(1.0f);
  if (engine::Volume* v = volume.get()) v->vignette().set_intensity(0.05f);
  if (SetPosition* line = setPosition.get()) {
    line->ifDisappear = true;
    // The aim line fades over the same span that InputDown enforces between two gathers.
    line->disappearTime = inInterval;
  }
  if (engine::FollowCamera* vc = virtualCamera.get()) {
    engine::DOOrthoSize(vc, originalCamSize, 1.0f);
    engine::DOFollowOffset(vc, Vector3(0.0f, 0.0f, -10.0f), 1.0f);
  }
}

// ---------------------------------------------------------------------------------------------
// The bounce path

void CharacterController::CalculateBouncePoint(bool real) {
  // Traces the dash from playerPos along the aim, reflecting at each wall until the length is used
  // up, and fills the corner list and the running distances. With real false it is the per-frame
  // preview; with true it is the plan HandleOut walks. The two differ only for a short breath,
  // where the preview grows with time and the real dash gets its full short length.
  SetPosition* line = setPosition.get();
  if (!line) throw std::runtime_error("Player 预制体需要setPosition引用");
  line->gameObject()->SetActive(true);
  line->ifDisappear = false;

  const float T = inAccumulatedTime;
  const float th = shortDashThreshHold;
  const float M = maxInTime();
  // The same progress expression as the camera's pull-back, kept as the designers tuned it.
  const float q = Mathf::Clamp01(std::max(T, th) - th / M - th);
  float L;
  // Half-way to the threshold with shortDashDistance 4, the preview shows 2 units but a release
  // still travels 4. Past the threshold preview and dash agree: half of M gives half of
  // fullDashDistance.
  if (T <= th) {
    line->disappear = disappearFactorMax * (1.0f - Mathf::Clamp01(T / th));
    L = real ? shortDashDistance : shortDashDistance * T / th;
  } else {
    line->disappear = disappearFactorMax * q;
    L = fullDashDistance * T / M;
  }
  // Both start at the base length and gain the same bonus at each bounce. When the trace
  // completes, the last entry of sumDistanceList therefore equals totalTravel.
  totalTravel = remainedDistance = L;

  CharacterController* owner = Instance();
  Vector2 o = playerPos;
  Vector2 v = NormalizedOrZero((owner ? owner : this)->direction);
  // The two lists run in parallel: sumDistanceList[i] is the path length from the start to
  // bouncePointList[i]. Each push to one needs a push to the other, since HandleOut indexes both
  // with the same i.
  bouncePointList = {o};
  sumDistanceList = {0.0f};
  float s = 0.0f;
  bool tooClose = false;

  // Turns an arrow along its segment, with an extra half turn about z, and stretches its sprite.
  // The size formula reduces to length / arrowScaleY: a 4-unit segment at scale 0.5 gets size 8,
  // which is drawn 4 long.
  auto placeArrow = [&](GameObject* a, Vector2 dir, float length) {
    a->SetActive(true);
    Vector3 e = FaceRotation(dir).eulerAngles();
    e.z += 180.0f;
    a->transform()->set_rotation(Quaternion::Euler(e));
    if (auto* sr = a->GetComponentInChildren<engine::SpriteRenderer>())
      sr->size = Vector2(1.0f, kArrowSpriteLength + (length - arrowScaleY * kArrowSpriteLength) / arrowScaleY);
  };

  while (remainedDistance > 0.0f) {
    // A zero aim meets nothing; the physics would refuse the cast with an error every frame.
    engine::RaycastHit2D hit;
    if (v.x != 0.0f || v.y != 0.0f) hit = engine::Physics2D::Raycast(o, v, remainedDistance, kWallMask);
    if (!hit) {
      if (!arrow) throw std::runtime_error("Player 预制体需要arrow引用 ");
      // The previous preview's last arrow is removed at once, so two final arrows never overlap
      // while its own next-frame destruction is pending.
      if (GameObject* old = arrowInstance.get()) engine::Destroy(old);
      GameObject* a = engine::Instantiate(arrow, Vector3(o.x, o.y, 0.0f), Quaternion::identity());
      arrowInstance = a;
      placeArrow(a, v, remainedDistance);
      DestroyNextFrame(a).Forget();
      // Nothing in the way: the rest of the length becomes the last straight segment and ends the
      // trace.
      bouncePointList.push_back(o + v * remainedDistance);
      s += remainedDistance;
      sumDistanceList.push_back(s);
      remainedDistance = 0.0f;
      break;
    }
    const float h = hit.distance;
    // Two hits in a row under 0.01 mean the ray is caught in a corner. Returning here keeps the
    // corners found so far but leaves the drawn line and the end marker untouched, and totalTravel
    // is then longer than the listed path. HandleOut copes by standing on the last corner with a
    // zero direction until the distance is spent.
    if (h < 0.01f && tooClose) {
      Debug::LogWarning("出现卡墙情况");
      return;
    }
    if (arrow) {
      GameObject* a = engine::Instantiate(arrow, Vector3(o.x, o.y, 0.0f), Quaternion::identity());
      placeArrow(a, v, h);
      DestroyNextFrame(a).Forget();
    }
    // Lift the corner off the wall so the next ray does not start inside it.
    o = hit.point + hit.normal * 0.001f;
    bouncePointList.push_back(o);
    s += h;
    sumDistanceList.push_back(s);
    v = NormalizedOrZero(Vector2::Reflect(v, hit.normal));
    // Each bounce gives back part of the distance just covered. With 10 left, a wall at 4 and a
    // ratio of 0.5, 10 - 4 + 2 = 8 remain and totalTravel becomes 12; the running sums are 0, 4,
    // 12. The ratio must stay below 1, or the remainder would not shrink and the loop might not
    // end.
    remainedDistance = remainedDistance - h + h * bounceRegenRatio;
    totalTravel += h * bounceRegenRatio;
    tooClose = h < 0.01f;
  }

  line->points = bouncePointList;
  GameObject* marker = dashEndIndicator.get();
  if (!marker) throw std::runtime_error("Player 预制体需要dashEndIndicator引用");
  const Vector2 end = bouncePointList.back();
  marker->transform()->set_position(Vector3(end.x, end.y, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// The dash

Task CharacterController::HandleOut() {
  // One coroutine covers the whole dash: plan, walk, finish pause, strikes, mana and the return to
  // Idle or Tired. Anything thrown on the way, such as a missing reference in
  // CalculateBouncePoint, lands in the catch blocks at the end.
  try {
    // 1. The real path, the gathering's effects off, enemies frozen for the whole dash.
    CalculateBouncePoint(true);
    // Follows the planning because CalculateBouncePoint clears ifDisappear on the aim line and
    // this call sets it; the other way round the line would not fade.
    ResetInFX();
    state = CharacterState::Out;
    TimeManager::SetOnlyEnemy(0.0f);

    // 2.
    outTime = 0.0f;
    index = 0;
    enemyMarked.clear();
    enemyMarkedTime.clear();
    // Local copies keep the speed and the strike rule fixed across the awaits below.
    const float T = inAccumulatedTime;
    const float th = shortDashThreshHold;
    const float M = maxInTime();
    const float ratio = std::max(T, th) / M;
    // The base length without bounce bonuses, the yardstick for the speed curve. remainedDistance,
    // in contrast, starts from totalTravel, bonuses included.
    const float initDistance = T > th ? fullDashDistance * T / M : shortDashDistance;
    remainedDistance = totalTravel;

    // 3.
    if (bouncePointList.size() < 2) {
      Debug::LogError("射线检测出错");
      AbandonDash();
      co_return;
    }
    // 4.
    currentDir = NormalizedOrZero(bouncePointList[1] - bouncePointList[0]);
    // 5.
    PlayerAnimControl* anim = playerAnimControl.get();
    if (T <= th) {
      if (anim) anim->OnAttackOut_1();
      // A short dash pays a fixed price, replacing whatever the gather drained from the preview. A
      // longer dash keeps the drained value as its cost.
      previewMana = mana - shortDashManaCost;
      if (anim) anim->SetIsAttackShort(true);
    } else if (anim) {
      anim->OnAttackOut();
    }
    // 6.
    if (sumDistanceList.back() / fullDashDistance > 0.95f) {
      if (PlayerAnimControl* a = playerAnimControl.get()) a->OnAttackOut_3();
    }
    // 7.
    Play(dashStart.get(), transform()->position(), ratio);

    // 8. One pass per frame on the player clock until the path is spent.
    engine::CancellationTokenSource run;
    size_t lastIndex = 0;
    while (!run.IsCancellationRequested()) {
      co_await engine::NextFrame();
      // Read after the wait so it belongs to the frame being processed. Movement, outTime and the
      // strike marks all use this clock.
      const float delta = Clocks().playerTimeDelta;
      outTime += delta;

      // Finds the furthest corner already reached. With sums 0, 4, 12 and 5 units travelled, i is
      // 1. If one frame passes several corners, only the last of them is snapped to and reported.
      const size_t last = sumDistanceList.size() - 1;
      size_t i = last;
      while (i > 0 && sumDistanceList[i] > traveledDistance()) --i;
      index = static_cast<int>(i);
      if (i != lastIndex) {
        const Vector2 corner = bouncePointList[i];
        // Snapping to the corner removes the overshoot of the previous step, which was taken along
        // the old direction and could have ended inside the wall.
        transform()->set_position(Vector3(corner.x, corner.y, 0.0f));
        co_await OnSegmentEnd(true);
        if (i == last) Debug::Log("到达了最后一个点");
        lastIndex = i;
      }
      currentDir = i < last ? NormalizedOrZero(bouncePointList[i + 1] - bouncePointList[i]) : Vector2::zero();

      const float base = T < th ? shortDashSpeed : fullDashSpeed;
      // k falls as the distance runs out, so the dash starts fast and eases off. Without bounces
      // it goes from 2 to 1, which is four times the base speed at the start and once at the end.
      // With 12 units to go on a base length of 10 it starts at 2.2, or 4.84 times.
      const float k = remainedDistance / initDistance + 1.0f;
      const float speed = base * ratio * k * k;

      transform()->set_rotation(FaceRotation(currentDir));
      SpawnAfterimage();

      const Vector2 dir = NormalizedOrZero(currentDir);
      Vector3 pos = transform()->position() + Vector3(dir.x, dir.y, 0.0f) * (speed * delta);
      transform()->set_position(pos);

      // A dash released with 0.5 s or less of breath strikes nothing.
      if (T > 0.5f) {
        // Room left before the next corner, less the body's radius, which keeps the sweep from
        // reaching far past the wall. With 3 units left and radius 0.5, r is 2.5 and a step of 0.8
        // is swept whole; with 1 unit left only 0.5 is swept.
        const float r = static_cast<size_t>(index) < last
                            ? sumDistanceList[static_cast<size_t>(index) + 1] - traveledDistance() - characterRadius
                            : 0.0f;
        const float reach = std::min(speed * delta, std::max(r, 0.0f));
        if (dir.x != 0.0f || dir.y != 0.0f) {
          for (const engine::RaycastHit2D& h :
               engine::Physics2D::CircleCastAll(Vector2(pos), characterRadius, dir, reach, kEnemyMask))
            if (h.collider) RaycastOnEnemy(h.collider.get());
        } else {
          // Standing on the last corner of a cut-short path: only what the circle covers.
          for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(Vector2(pos), characterRadius, kEnemyMask))
            RaycastOnEnemy(c);
        }
      }

      remainedDistance -= speed * delta;
      if (remainedDistance <= 0.0f) {
        // The last step usually overshoots, so he is put on the exact end point shown by the
        // marker. Cancelling ends the loop at its next test.
        const Vector2 end = bouncePointList.back();
        transform()->set_position(Vector3(end.x, end.y, 0.0f));
        run.Cancel();
      }
    }

    // 9. The finish's time scale counts the marks of the corners already passed.
    if (!enemyMarkedTime.empty()) {
      TimeManager::SetAll(timeScaleByEnemyCount.Evaluate(static_cast<float>(enemyMarkedTime.size())));
    } else {
      TimeManager::SetAll(1.0f);
    }

    // 10.
    index += 1;
    // Moves the final segment's marks into enemyMarked. It has to run before the strikes below,
    // which would otherwise miss everyone met after the last bounce.
    co_await OnSegmentEnd(false);

    // 11. Strikes replay the dash's rhythm, measured from now, on real time.
    for (size_t m = 0; m < enemyMarked.size(); ++m)
      StrikeAfter(enemyMarked[m], Mathf::RoundToInt(enemyMarkedTime[m] * 1000.0f)).Forget();

    // 12.
    std::vector<Enemy*> distinct;
    // An enemy crossed in two segments is marked twice and so struck twice, but counts once here.
    // Crossing A, B and then A again gives three strikes and the refund for two.
    for (const Ref<Enemy>& e : enemyMarked)
      if (Enemy* p = e.get(); p && std::find(distinct.begin(), distinct.end(), p) == distinct.end())
        distinct.push_back(p);
    const int distinctEnemyMarkedCnt = static_cast<int>(distinct.size());

    // 13.
    if (!enemyMarked.empty()) {
      Play(finish.get(), Vector3::zero(), sumDistanceList.back() / totalTravel);
      // Waits for the stretch between the last mark and the end of the walk: a last mark at 0.5 s
      // in a walk of 0.8 s gives 300 ms. outTime no longer advances here, so the pauses in
      // OnSegmentEnd do not count.
      const float wait = Mathf::Clamp(outTime - enemyMarkedTime.back(), 0.0f, 100.0f);
      co_await engine::Delay(Mathf::RoundToInt(wait * 1000.0f), DelayTime::Unscaled);
      // The struck enemies may have gone while we waited.
      std::vector<Enemy*> alive;
      // The raw pointers may be stale after the wait, so they are only compared with what the live
      // handles return and never dereferenced. The count passed on is still the one taken before
      // the wait.
      for (Enemy* e : distinct)
        if (std::any_of(enemyMarked.begin(), enemyMarked.end(), [e](const Ref<Enemy>& r) { return r.get() == e; }))
          alive.push_back(e);
      if (auto* goals = common::Link<common::IGoalTracker>::Get()) {
        goals->KillEnemyCount(distinctEnemyMarkedCnt, alive);
        if (isFullDash()) goals->UseUlt();
      }
    }

    // 14. (A dash that ends under the pause panel leaves the game paused: the setters hold.)
    TimeManager::SetAll(1.0f);
    // 15.
    if (previewMana <= 0.0f) {
      state = CharacterState::Tired;
      dashTiredTimeRemained = fullDashTiredTime;
      if (PlayerAnimControl* a = playerAnimControl.get()) a->OnTired();
    } else {
      state = CharacterState::Idle;
      if (PlayerAnimControl* a = playerAnimControl.get()) a->OnIdle();
    }
    // 16.
    if (Collider2D* c = trigger_.get()) c->set_enabled(true);
    // Cleared only now because OnSegmentEnd still compares it with shortDashThreshHold to choose
    // the end effect.
    inAccumulatedTime = 0.0f;
    // 17.
    const float refund = RefundFor(distinctEnemyMarkedCnt);
    // The only place where the dash's cost reaches mana. The result may stay below zero while he
    // is Tired; the first Idle frame clamps it to 0 or more.
    mana = previewMana = Mathf::Clamp(previewMana + refund, -200.0f, 100.0f);
  } catch (const engine::OperationCanceledException&) {
    // Cancellation is not a failed dash, so it passes through without the recovery done below.
    throw;
  } catch (const std::exception& e) {
    // A broken dash must not leave the swordsman stuck in Out with the enemies frozen.
    Debug::LogError(std::string("冲刺中断: ") + e.what());
    AbandonDash();
  }
}

// Closes a segment by moving its marks to the dash-wide lists. Clearing the segment lists is what
// allows the same enemy to be marked again after a bounce. With onWall true it never suspends;
// with false it also plays the finish and holds the pauses of a full dash.
Task CharacterController::OnSegmentEnd(bool onWall) {
  enemyMarked.insert(enemyMarked.end(), currentSegmentEnemy.begin(), currentSegmentEnemy.end());
  enemyMarkedTime.insert(enemyMarkedTime.end(), currentSegmentEnemyTime.begin(), currentSegmentEnemyTime.end());
  currentSegmentEnemy.clear();
  currentSegmentEnemyTime.clear();

  if (onWall) {
    if (PlayerAnimControl* a = playerAnimControl.get()) a->OnWall();
    if (auto* goals = common::Link<common::IGoalTracker>::Get()) goals->Bounce();
    Play(segmentEnd.get(), transform()->position());
    co_return;
  }

  if (engine::Volume* v = volume.get()) v->vignette().set_intensity(0.05f);
  if (isFullDash()) co_await engine::Delay(dashWaitMilliSecond, DelayTime::Unscaled);
  if (PlayerAnimControl* a = playerAnimControl.get()) a->OnAttackFinish();
  if (inAccumulatedTime > shortDashThreshHold) Play(dashEnd.get(), transform()->position());
  // The second pause grows with the number of marks, repeats included: at 50 ms each, three marks
  // hold for 150 ms.
  if (isFullDash())
    co_await engine::Delay(static_cast<long>(enemyMarked.size()) * dashAfterWaitMilliSecondPerEnemy,
                           DelayTime::Unscaled);
}

// Common entry for the dash's circle casts and for trigger contacts. During a dash it only records
// an enemy and the moment it was crossed; the damage follows from StrikeAfter. Outside a dash it
// handles hazards.
void CharacterController::RaycastOnEnemy(engine::Collider2D* other) {
  if (!other) return;
  GameObject* g = other->gameObject();
  if (g->layer() == gameObject()->layer()) return;
  if (g->layer() == kEnemyLayer && state == CharacterState::Out) {
    Enemy* e = other->GetComponent<Enemy>();
    if (!e) return;
    // The sweep meets the same enemy on several frames in a row; only the first meeting in a
    // segment counts, which fixes its strike time.
    for (const Ref<Enemy>& r : currentSegmentEnemy)
      if (r.get() == e) return;
    currentSegmentEnemy.emplace_back(e);
    currentSegmentEnemyTime.push_back(outTime);
  }
  // Hazards: an enemy's attack zone (or any object tagged "Damage") hurts on first contact, never
  // during a dash and not while the last hit's invulnerability lasts; a zone that stays in contact
  // needs a new contact after that.
  if (!g->CompareTag("Damage") || state == CharacterState::Out || cantHurt) return;
  Debug::Log("伤害物体" + g->name);
  const FindEnemyScript* link = g->GetComponent<FindEnemyScript>();
  const Enemy* owner = link ? link->GetEnemyScript() : nullptr;
  if (!owner) throw std::runtime_error("伤害物体" + g->name + "缺少 FindEnemyScript 或其所属敌人，无法造成伤害");
  // Health is lowered before HitOutcome, which reads the new value to choose between hurt and
  // dead.
  health -= owner->damage;
  if (auto* run = common::Link<common::ILevelRun>::Get()) run->AnimUIHeartLoss(health, 1.0f);
  RefreshHeartsAfter(1.0f);
  HitOutcome(true);
}

// ---------------------------------------------------------------------------------------------
// Damage, death and respawn

void CharacterController::HitByDamage(Enemy* enemy) {
  // The same exemptions as for hazards: a dash and the time after a hit take no damage.
  if (state == CharacterState::Out || cantHurt) return;
  if (!enemy) {
    Debug::LogError("HitByDamage: 没有攻击者，伤害未计算");
    return;
  }
  health -= enemy->damage;
  if (auto* run = common::Link<common::ILevelRun>::Get()) run->AnimUIHeartLoss(health, 0.2f);
  RefreshHeartsAfter(0.2f);
  // Once the boss has landed a blow the breath comes back faster for the rest of the level.
  manaRegen = 100.0f;
  HitOutcome(false);
}

// Common end of both damage paths, called with health already reduced. A surviving hit opens the
// invulnerable period and shoves enemies off; only a hazard also refills mana to 100.
void CharacterController::HitOutcome(bool hazard) {
  PlayerAnimControl* anim = playerAnimControl.get();
  if (health <= 0) {
    // Dying does not make him invulnerable: later hits still count down the hearts, but he dies once.
    if (!isDied) {
      Play(beHit.get(), Vector3::zero(), 1.0f);
      isDied = true;
      if (anim) anim->OnDied();
    }
  } else if (!isDied) {
    Play(beHit.get(), Vector3::zero(), 1.0f);
    if (anim) anim->OnHurt();
    if (hazard) mana = previewMana = 100.0f;
    cantHurt = true;
    PushEnemiesAway(6.0f * characterRadius);
    EndInvulnerabilityAfter(cantHurtTime).Forget();
  }
  if (anim) anim->SetHatState(health);
}

void CharacterController::Respawn() {
  PlayerAnimControl* anim = playerAnimControl.get();
  // Health and isDied are reset before control returns, so the next hit goes through the surviving
  // branch of HitOutcome again. The shove reaches twice as far as after an ordinary hit.
  health = healthMax;
  if (auto* run = common::Link<common::ILevelRun>::Get()) run->SetUIHeart(health);
  if (anim) anim->SetHatState(health);
  isDied = false;
  // The death switched his contact trigger off; nothing else turns it on before a dash ends, and
  // without it he would neither take hazards on his full reach nor slide out of walls.
  if (state != CharacterState::Out)
    if (Collider2D* c = trigger_.get()) c->set_enabled(true);
  Play(beHit.get(), Vector3::zero(), 1.0f);
  if (anim) anim->OnHurt();
  cantHurt = true;
  PushEnemiesAway(12.0f * characterRadius);
  EndInvulnerabilityAfter(cantHurtTime).Forget();
}

void CharacterController::PushEnemiesAway(float radius) {
  const Vector3 here = transform()->position();
  for (Collider2D* c : engine::Physics2D::OverlapCircleAll(Vector2(here.x, here.y), radius, kEnemyMask)) {
    GameObject* g = c->gameObject();
    engine::NavMeshAgent* agent = g->GetComponent<engine::NavMeshAgent>();
    // Enemies without a navigation agent are not moved, since the shove works by driving the
    // agent's position.
    if (!agent) continue;
    const Vector3 e3 = g->transform()->position();
    const Vector2 e(e3.x, e3.y);
    const float d = Vector2::Distance(playerPos, e);
    const Vector2 away = NormalizedOrZero(e - playerPos);
    // Enemies further out are sent further: radius 3, distance 2 and pushBackDistance 0.5 give a
    // spot 4 units from the player. One standing exactly on him has no direction, so its target is
    // his own position.
    const Vector2 target = playerPos + away * (radius + d * pushBackDistance);
    // A second shove of the same enemy (the respawn runs twice after an advert) replaces the first.
    engine::TweenManager::Kill(agent);
    engine::Transform* t = g->transform();
    engine::Tween::To(
        agent,
        [t] {
          const Vector3 p = t->position();
          return Vector2(p.x, p.y);
        },
        [agent, t](Vector2 v) { agent->set_nextPosition(Vector3(v.x, v.y, t->position().z)); }, target, 0.4f)
        ->SetEase(engine::Ease::OutQuad);
  }
}

void CharacterController::RefreshHeartsAfter(float seconds) {
  Ref<CharacterController> self(this);
  // Health is read when the delay ends, not when the hit lands, so the hearts show the latest
  // value even after another hit or a respawn in between.
  engine::Tween::DelayedCall(seconds, [self] {
    CharacterController* c = self.get();
    if (auto* run = common::Link<common::ILevelRun>::Get(); run && c) run->SetUIHeart(c->health);
  })->SetTarget(this);
}

Task CharacterController::EndInvulnerabilityAfter(long milliseconds) {
  // Takes milliseconds, so cantHurtTime is in that unit. Unlike the dash's pauses, this delay
  // follows the time scale, and slow motion lengthens the protection.
  co_await engine::Delay(milliseconds, DelayTime::Scaled);
  cantHurt = false;
}

void CharacterController::AbandonDash() {
  // Way out of a dash that cannot go on: clocks, trigger and state return to normal, and the
  // preview is dropped so the failed dash costs nothing.
  TimeManager::SetAll(1.0f);
  if (Collider2D* c = trigger_.get()) c->set_enabled(true);
  state = CharacterState::Idle;
  if (PlayerAnimControl* a = playerAnimControl.get()) a->OnIdle();
  previewMana = mana;
}

// Leaves a half-transparent black copy of the hat where he stood before this frame's step. Each
// copy fades within 0.1 s and then destroys itself, so the trail's length depends on the dash
// speed.
void CharacterController::SpawnAfterimage() {
  engine::SpriteRenderer* hat = 斗笠1.get();
  if (!hat) return;
  GameObject* g = GameObject::Create("Afterimage");
  engine::Transform* t = g->transform();
  t->set_position(transform()->position());
  t->set_rotation(transform()->rotation());
  t->set_localScale(Vector3(0.1f, 0.1f, 0.1f));
  auto* sr = g->AddComponent<engine::SpriteRenderer>();
  sr->sortingLayerName = "FX";
  sr->sprite = hat->sprite;
  sr->color = engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
  Ref<GameObject> handle(g);
  engine::DOColor(sr, engine::Color{0.0f, 0.0f, 0.0f, 0.0f}, 0.1f)
      ->SetEase(engine::Ease::OutQuad)
      ->OnComplete([handle] {
        if (GameObject* o = handle.get()) engine::Destroy(o);
      });
}

// ---------------------------------------------------------------------------------------------
// The frame

void CharacterController::Awake() {
  Singleton::Awake();
  // Makes him reachable as IPlayer through Link; OnDestroy withdraws the entry so that no pointer
  // to a dead player stays behind.
  common::Link<common::IPlayer>::Register(this, this);
}

void CharacterController::OnDestroy() { common::Link<common::IPlayer>::Unregister(this); }

engine::Transform* CharacterController::PlayerTransform() { return transform(); }

void CharacterController::EnterWarning() {
  // Counts overlapping sources, so the sign stays on until the last one leaves: two enters and one
  // leave keep it lit. Calls must come in pairs.
  countWarning += 1;
  isWarning = true;
  if (GameObject* sign = objWarning.get()) sign->SetActive(true);
}

void CharacterController::LeaveWarning() {
  countWarning -= 1;
  if (countWarning <= 0) {
    isWarning = false;
    if (GameObject* sign = objWarning.get()) sign->SetActive(false);
  }
}

// Switches the whole component, so Update stops and with it the aim, the regeneration and the
// refresh of playerPos.
void CharacterController::SetControlEnabled(bool on) { set_enabled(on); }

void CharacterController::Start() {
  cam = engine::Camera::main();
  rb = GetComponent<engine::Rigidbody2D>();
  // The first trigger collider found becomes the one that dashes switch off and on; further
  // triggers on the object are left alone.
  for (Collider2D* c : GetComponents<Collider2D>())
    if (c->isTrigger()) {
      trigger_ = c;
      break;
    }
  // playerPos is first recorded by the frame routine; until then the path is two points at the origin,
  // so a dash released before any plan still has a path.
  bouncePointList = {playerPos, playerPos};
  if (auto* run = common::Link<common::ILevelRun>::Get()) run->SetUIHeart(health);
}

void CharacterController::TurnToward(Vector2 dir, float blend) {
  // The blend is clamped, so a long frame turns him fully to the target and not beyond it.
  const Quaternion target = FaceRotation(dir);
  transform()->set_rotation(Quaternion::Lerp(transform()->rotation(), target, Mathf::Clamp01(blend)));
}

// Refreshes positions first, then runs the current state, then the cursor. The state branches and
// CalculateBouncePoint depend on playerPos being this frame's value.
void CharacterController::Update() {
  const TimeManager& tm = Clocks();
  const float d = tm.playerTimeDelta;

  // 1.
  if (!cam) cam = engine::Camera::main();
  if (!cam) throw std::runtime_error("场景缺少主摄像机");
  const Vector2 screen = engine::Input::mousePosition();
  const Vector3 world = cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, 0.0f));
  mouse = Vector2(world.x, world.y);
  const Vector3 p = transform()->position();
  playerPos = Vector2(p.x, p.y);
  if (state == CharacterState::In && !TimeManager::IsPaused()) {
    GameObject* marker = dashEndIndicator.get();
    if (!marker) throw std::runtime_error("Player 预制体需要dashEndIndicator引用");
    // The marker starts each gathering frame on the player. CalculateBouncePoint then moves it to
    // the path's end, except when the trace gets stuck, in which case it stays here.
    marker->transform()->set_position(Vector3(playerPos.x, playerPos.y, 0.0f));
  }

  // 2.
  switch (state) {
    case CharacterState::Idle: {
      if (direction.x != 0.0f || direction.y != 0.0f) TurnToward(direction, rotationLerp * d);
      // Regeneration stops at 100 whatever manaMax says.
      mana = Mathf::Clamp(mana + manaRegen * d, 0.0f, 100.0f);
      previewMana = mana;
      const float decay = Mathf::Clamp01(Time::deltaTime);
      // Eases out the pull that the last dash left on these forces, using engine time and not the
      // player's clock.
      for (const Ref<engine::ConstantForce2D>& f : force2ds)
        if (engine::ConstantForce2D* cf = f.get()) cf->force = Vector2::Lerp(cf->force, Vector2::zero(), decay);
      break;
    }
    case CharacterState::In: {
      // Paused: the breath, the pull-back and the bullet time hold where they are until the resume.
      if (TimeManager::IsPaused()) break;
      const float T = inAccumulatedTime;
      TurnToward(direction, rotationLerp / 3.0f * d);
      CalculateBouncePoint(false);
      const Vector3 at = transform()->position();
      // True in the frame whose step carries the breath across the threshold: with 0.5 and d 0.05,
      // T = 0.48 fires and T = 0.53 no longer does. The two tests below work the same way.
      if (T <= shortDashThreshHold && shortDashThreshHold < T + d) {
        Play(inPhasePointFive.get(), at);
        if (PlayerAnimControl* a = playerAnimControl.get()) a->OnAttackIn();
      }
      if (T <= midDashThreshHold && midDashThreshHold < T + d) {
        Play(inPhaseOnePointFive.get(), at);
        if (PlayerAnimControl* a = playerAnimControl.get()) a->ShowInSpark_2();
      }
      if (T <= maxInTime() && maxInTime() < T + d) {
        if (PlayerAnimControl* a = playerAnimControl.get())
          if (DressPartecalManager* dress = a->dressPartecalManager.get()) inPhaseThree = dress->inPhaseThree;
        // The effect is fetched from the dress manager just before it plays; without one, the
        // reference already held is used.
        Play(inPhaseThree.get(), at);
      }
      // Gathering stalls once the preview mana is spent.
      if (previewMana >= 0.0f) inAccumulatedTime += d;
      const float T2 = inAccumulatedTime;
      // Exactly as tuned: with the defaults this is T2 - 0.75, so the pull-back runs from 0.75 s to 1.75 s.
      const float progress = T2 - shortDashThreshHold / maxInTime() - shortDashThreshHold;
      const float pull = Mathf::Clamp01(progress);
      engine::FollowCamera* vc = virtualCamera.get();
      if (!vc) throw std::runtime_error("Player 预制体需要virtualCamera引用");
      vc->set_orthographicSize(originalCamSize + (maxCamSize - originalCamSize) * pull);
      const Vector2 u = NormalizedOrZero(direction);
      const float r = T2 / maxInTime();
      vc->SetFollowOffset(Vector3(u.x * r * maxCamOffset, u.y * r * maxCamOffset, -10.0f));
      // Only the preview is drained, which is what lets InputCancel give it all back. It goes on
      // falling after the breath has stalled, so holding on too long deepens the debt.
      previewMana -= manaCost * d;
      engine::Volume* vol = volume.get();
      if (!vol) throw std::runtime_error("Player 预制体需要volume引用");
      vol->vignette().set_intensity(0.15f * progress);
      // Time slows with the camera's pull-back, from 1 down to 0.33; half-way it is 0.665. Once
      // the preview mana is spent the scale is no longer updated and keeps its last value.
      if (previewMana > 0.0f) TimeManager::SetAll(1.0f - 0.67f * pull);
      if (isHoldCursor) CursorControl::Instance()->CancelAttack(releaseRange, transform()->position());
      break;
    }
    case CharacterState::Out: {
      for (const Ref<engine::ConstantForce2D>& f : force2ds)
        if (engine::ConstantForce2D* cf = f.get()) cf->force = -currentDir;
      break;
    }
    case CharacterState::ForceOut:
      TurnToward(direction, rotationLerp / 3.0f * d);
      // Only aims and previews: no breath is gathered and no mana drained in this state.
      CalculateBouncePoint(false);
      break;
    case CharacterState::Tired:
      // Mana does not regenerate until this runs out, because only the Idle branch adds it.
      dashTiredTimeRemained -= d;
      if (dashTiredTimeRemained <= 0.0f) {
        state = CharacterState::Idle;
        if (PlayerAnimControl* a = playerAnimControl.get()) a->OnIdle();
      }
      break;
  }

  // 3.
  CursorControl::Instance()->SetCursorMask(previewMana, manaMax);
}

void CharacterController::OnTriggerEnter2D(engine::Collider2D* other) {
  // The trigger and the body collider move with one body, so a zone that reaches both in one physics
  // step reports twice. It is one contact: a killing blow must not take a second heart from it.
  if (Time::fixedTime != enteredStep_) {
    enteredStep_ = Time::fixedTime;
    enteredThisStep_.clear();
  }
  for (const Ref<Collider2D>& seen : enteredThisStep_)
    if (seen.get() == other) return;
  enteredThisStep_.emplace_back(other);
  RaycastOnEnemy(other);
}

void CharacterController::OnTriggerStay2D(engine::Collider2D* other) {
  // Slides him out of walls, but only in Idle: in a dash the path already keeps him clear, and a
  // gather should not shift its own starting point.
  if (state != CharacterState::Idle || !other) return;
  GameObject* wall = other->gameObject();
  if (wall->layer() != kWallLayer) return;
  // Where he stands now, not the frame routine's copy: trigger messages reach this component while it
  // is switched off (a title sequence holds him), and that copy is then stale - it would drag him
  // across the room toward the origin's side of the wall.
  const Vector3 pos = transform()->position();
  const Vector2 at(pos.x, pos.y);
  const Vector2 c = other->ClosestPoint(at);
  Vector2 away;
  if (c.x == at.x && c.y == at.y) {
    // The centre is inside the wall: leave away from the wall's own centre.
    const Vector3 w = wall->transform()->position();
    away = NormalizedOrZero(at - Vector2(w.x, w.y));
  } else {
    away = NormalizedOrZero(at - c);
  }
  // Aims for a spot one body radius from the wall. With the surface at x = 0, him at 0.2 and
  // radius 0.5, the target is 0.5; a blend of 0.1 moves him to 0.23 in this step.
  const Vector2 target = c + away * characterRadius;
  const float blend = Mathf::Clamp01(Clocks().playerTimeDelta * followSpeed);
  transform()->set_position(Vector3::Lerp(pos, Vector3(target.x, target.y, 0.0f), blend));
  // Passes the new position to the physics at once, so later queries do not use the old one.
  engine::Physics2D::SyncTransforms();
}

// ---------------------------------------------------------------------------------------------

void CharacterController::Reflect(engine::TypeBuilder<CharacterController>& t) {
  using C = CharacterController;
  // Publishes fields and methods to the engine under string names. The compiler does not tie a
  // string to its member, so renaming a member leaves the published name as it was. Required marks
  // the two references that have to be assigned.
  t.Field("dashStart", &C::dashStart)
      .Field("finish", &C::finish)
      .Field("beHit", &C::beHit)
      .Field("inPhasePointFive", &C::inPhasePointFive)
      .Field("inPhaseOnePointFive", &C::inPhaseOnePointFive)
      .Field("inPhaseThree", &C::inPhaseThree)
      .Field("dashEnd", &C::dashEnd)
      .Field("segmentEnd", &C::segmentEnd)
      .Field("setPosition", &C::setPosition)
      .Field("health", &C::health)
      .Field("healthMax", &C::healthMax)
      .Field("mana", &C::mana)
      .Field("previewMana", &C::previewMana)
      .Field("manaMax", &C::manaMax)
      .Field("manaRegen", &C::manaRegen)
      .Field("manaCost", &C::manaCost)
      .Field("isDied", &C::isDied)
      .Field("cantHurt", &C::cantHurt)
      .Field("virtualCamera", &C::virtualCamera, engine::Required)
      .Field("dashEndIndicator", &C::dashEndIndicator, engine::Required)
      .Field("originalCamSize", &C::originalCamSize)
      .Field("maxCamSize", &C::maxCamSize)
      .Field("maxCamOffset", &C::maxCamOffset)
      .Field("isWarning", &C::isWarning)
      .Field("countWarning", &C::countWarning)
      .Field("objWarning", &C::objWarning)
      .Field("cantHurtTime", &C::cantHurtTime)
      .Field("arrow", &C::arrow)
      .Field("arrowInstance", &C::arrowInstance)
      .Field("inInterval", &C::inInterval)
      .Field("state", &C::state)
      .Field("cam", &C::cam)
      .Field("rb", &C::rb)
      .Field("inAccumulatedTime", &C::inAccumulatedTime)
      .Field("mouse", &C::mouse)
      .Field("playerPos", &C::playerPos)
      .Field("lastInTime", &C::lastInTime)
      .Field("releaseRange", &C::releaseRange)
      .Field("disappearFactorMax", &C::disappearFactorMax)
      .Field("rotationLerp", &C::rotationLerp)
      .Field("direction", &C::direction)
      .Field("followSpeed", &C::followSpeed)
      .Field("characterRadius", &C::characterRadius)
      .Field("pushBackDistance", &C::pushBackDistance)
      .Field("playerAnimControl", &C::playerAnimControl)
      .Field("force2ds", &C::force2ds)
      .Field("isHoldCursor", &C::isHoldCursor)
      .Field("enemyMarked", &C::enemyMarked)
      .Field("enemyMarkedTime", &C::enemyMarkedTime)
      .Field("currentSegmentEnemy", &C::currentSegmentEnemy)
      .Field("currentSegmentEnemyTime", &C::currentSegmentEnemyTime)
      .Field("outTime", &C::outTime)
      .Field("forceOutEnd", &C::forceOutEnd)
      .Field("斗笠1", &C::斗笠1)
      .Field("volume", &C::volume)
      .Field("bounceRegenRatio", &C::bounceRegenRatio)
      .Field("shortDashThreshHold", &C::shortDashThreshHold)
      .Field("midDashThreshHold", &C::midDashThreshHold)
      .Field("shortDashManaCost", &C::shortDashManaCost)
      .Field("shortDashDistance", &C::shortDashDistance)
      .Field("shortDashSpeed", &C::shortDashSpeed)
      .Field("fullDashSpeed", &C::fullDashSpeed)
      .Field("fullDashDistance", &C::fullDashDistance)
      .Field("fullDashTiredTime", &C::fullDashTiredTime)
      .Field("timeScaleByEnemyCount", &C::timeScaleByEnemyCount)
      .Field("dashWaitMilliSecond", &C::dashWaitMilliSecond)
      .Field("dashAfterWaitMilliSecondPerEnemy", &C::dashAfterWaitMilliSecondPerEnemy)
      .Field("dashTiredTimeRemained", &C::dashTiredTimeRemained)
      .Field("arrowScaleY", &C::arrowScaleY)
      .Field("bouncePointList", &C::bouncePointList)
      .Field("sumDistanceList", &C::sumDistanceList)
      .Field("remainedDistance", &C::remainedDistance)
      .Field("totalTravel", &C::totalTravel)
      .Field("index", &C::index)
      .Field("currentDir", &C::currentDir)
      .Method("InputDown", &C::InputDown)
      .Method("InputUp", &C::InputUp)
      .Method("InputCancel", &C::InputCancel)
      .Method("ResetInFX", &C::ResetInFX)
      .Method("Respawn", &C::Respawn);
}
