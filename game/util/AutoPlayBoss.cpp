#include "util/AutoPlayBoss.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "combat/BossController.h"
#include "combat/BossEnemy.h"
#include "combat/CharacterController.h"
#include "common/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "util/AutoPlay.h"

using engine::Vector2;

namespace util {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kDirections = 72;
/// A strike runs this far past the boss's centre, so the swordsman does not stop on it.
constexpr float kPassMargin = 1.8f;
/// Least breath of a strike (a dash of 0.5 s or less strikes nothing).
constexpr float kStrikeBreath = 0.6f;
/// Breath of a dodge: about two and a half units of path.
constexpr float kDodgeBreath = 0.65f;
/// Closer than this to the boss's line, the swordsman gets out of it.
constexpr float kDangerDistance = 2.6f;

Vector2 Flat(engine::Vector3 v) { return Vector2(v.x, v.y); }
Vector2 Normalized(Vector2 v) {
  const float m = v.magnitude();
  return m > 1e-6f ? v / m : Vector2::zero();
}
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

/// Distance from `p` to the segment a-b, and the distance along it of the nearest point.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b, float* along = nullptr) {
  const Vector2 ab = b - a;
  const float len2 = Dot(ab, ab);
  float t = len2 > 1e-8f ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  if (along) *along = t * std::sqrt(len2);
  return Vector2::Distance(p, a + ab * t);
}

bool Tracing() {
  static const bool on = std::getenv("AUTOPLAY_TRACE") != nullptr;
  return on;
}

/// Whether a press at `pixel` would go to a control (the stick, a button) instead of the mouse scheme.
/// Overlays that only show (the faded title card) do not count.
bool UnderControl(Vector2 pixel) {
  std::vector<engine::ui::RaycastResult> hits;
  engine::ui::EventSystem::RaycastAll(pixel, hits);
  for (const engine::ui::RaycastResult& r : hits)
    if (engine::GameObject* g = r.gameObject.get())
      if (g->GetComponentInParent<engine::ui::Joystick>() || g->GetComponentInParent<engine::ui::Button>()) return true;
  return false;
}

/// A pointer pixel along the aim `dir`, clear of the stick and the buttons and outside the release
/// range, nearer or farther along the line when the usual spot lies under the interface; false when the
/// whole line does.
bool PixelAlong(const CharacterController& cc, Vector2 dir, Vector2* out) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  const Vector2 origin = Flat(cc.transform()->position());
  const float w = static_cast<float>(cam->pixelWidth());
  const float h = static_cast<float>(cam->pixelHeight());
  for (float distance : {3.2f, 2.8f, 2.5f, 2.25f, 2.1f, 4.5f, 6.0f}) {
    const Vector2 world = origin + dir * distance;
    const engine::Vector3 sp = cam->WorldToScreenPoint(engine::Vector3(world.x, world.y, 0.0f));
    const Vector2 pixel(sp.x, sp.y);
    if (pixel.x < 4.0f || pixel.y < 4.0f || pixel.x > w - 4.0f || pixel.y > h - 4.0f) continue;
    if (UnderControl(pixel)) continue;
    *out = pixel;
    return true;
  }
  return false;
}

Vector2 Turned(Vector2 v, float a) {
  return Vector2(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a));
}

/// The pixel for `dir`, turned a little when its whole line lies under the interface.
Vector2 AimPixelFor(const CharacterController& cc, Vector2 dir) {
  Vector2 pixel;
  for (float turn : {0.0f, 0.12f, -0.12f, 0.25f, -0.25f, 0.4f, -0.4f, 0.6f, -0.6f})
    if (PixelAlong(cc, Turned(dir, turn), &pixel)) return pixel;
  const Vector2 world = Flat(cc.transform()->position()) + dir * 3.2f;
  const engine::Vector3 sp = engine::Camera::main()->WorldToScreenPoint(engine::Vector3(world.x, world.y, 0.0f));
  return Vector2(sp.x, sp.y);
}

}  // namespace

BossEnemy* AutoPlayBoss::LoneBoss() {
  BossEnemy* boss = nullptr;
  for (Enemy* e : engine::FindObjectsOfType<Enemy>()) {
    if (e->isDie || e->health <= 0 || !e->enabled()) continue;
    auto* b = dynamic_cast<BossEnemy*>(e);
    if (!b) return nullptr;  // soldiers still stand: the general fight
    boss = b;
  }
  return boss;
}

bool AutoPlayBoss::Open(const BossEnemy& boss) {
  const BossController* bc = boss.bc.get();
  if (!bc || !boss.canGetDamageAbove) return false;
  if (bc->state == CharacterState::Out || bc->state == CharacterState::ForceOut) return false;
  // Late in a charge the boss is committed and strikes glance off: only an early wind-up is open.
  if (bc->state == CharacterState::In) return bc->inAccumulatedTime < bc->midDashThreshHold - 0.55f;
  return boss.canGetDamage;
}

float AutoPlayBoss::DistanceToBossPath(const BossEnemy& boss, Vector2 p) {
  const BossController* bc = boss.bc.get();
  if (!bc) return 1e9f;
  const std::vector<Vector2>& pts = bc->bouncePointList;
  float best = Vector2::Distance(p, Flat(boss.transform()->position()));
  // A charging boss's path still grows with its charge; its line is the direction it will run.
  for (size_t i = 0; i + 1 < pts.size(); ++i) best = std::min(best, SegmentDistance(p, pts[i], pts[i + 1]));
  if (bc->state == CharacterState::In && pts.size() >= 2) {
    const Vector2 d = Normalized(pts[1] - pts[0]);
    best = std::min(best, SegmentDistance(p, pts[0], pts[0] + d * bc->fullDashDistance * 0.6f));
  }
  return best;
}

bool AutoPlayBoss::PlanStrike(AutoPlay& bot, const CharacterController& cc, const BossEnemy& boss) {
  const Vector2 me = Flat(cc.transform()->position());
  const Vector2 at = Flat(boss.transform()->position());
  float bossRadius = 0.8f;
  if (auto* c = boss.GetComponent<engine::CircleCollider2D>()) bossRadius = c->radius();
  const float reach = (cc.characterRadius + bossRadius) * 0.7f;
  const float budget = std::max(cc.mana - 8.0f, 0.0f) / cc.manaCost;  // seconds of breath affordable
  const float maxLength = cc.fullDashDistance * std::min(budget, cc.maxInTime()) / cc.maxInTime();
  const Vector2 straight = Normalized(at - me);
  const float base = std::atan2(straight.y, straight.x);
  float bestBreath = 1e9f;
  Vector2 bestDir;
  // Which side of the straight line it looks at first (ties go to it) is the seed's.
  const float side = std::bernoulli_distribution(0.5)(bot.rng_) ? 1.0f : -1.0f;
  for (int k = 0; k < kDirections; ++k) {
    // Alternate round the straight line: 0, +5°, -5°, ...
    const int step = (k + 1) / 2;
    const float a = base + (k % 2 ? side : -side) * static_cast<float>(step) * (2.0f * kPi / kDirections);
    const Vector2 dir(std::cos(a), std::sin(a));
    Vector2 pixel;
    if (!PixelAlong(cc, dir, &pixel)) continue;  // the pointer cannot show this aim
    const AutoPlay::Path path = bot.Trace(me, dir, maxLength, cc.bounceRegenRatio);
    if (path.stuck || path.points.size() < 2) continue;
    for (size_t i = 0; i + 1 < path.points.size(); ++i) {
      float along = 0.0f;
      const float d = SegmentDistance(at, path.points[i], path.points[i + 1], &along);
      if (d > reach) continue;
      const float length = path.along[i] + along + kPassMargin;
      float breath = std::max(length * cc.maxInTime() / cc.fullDashDistance, kStrikeBreath);
      if (breath * cc.manaCost > cc.mana - 5.0f) break;
      if (breath < bestBreath) {
        bestBreath = breath;
        bestDir = dir;
      }
      break;
    }
  }
  if (bestBreath > 100.0f) return false;
  dir_ = bestDir;
  breath_ = bestBreath;
  return true;
}

bool AutoPlayBoss::PlanDodge(AutoPlay& bot, const CharacterController& cc, const BossEnemy& boss) {
  if (kDodgeBreath * cc.manaCost > cc.mana - 2.0f) return false;
  const Vector2 me = Flat(cc.transform()->position());
  const Vector2 at = Flat(boss.transform()->position());
  const float length = cc.fullDashDistance * kDodgeBreath / cc.maxInTime();
  float best = DistanceToBossPath(boss, me);
  bool found = false;
  for (int k = 0; k < 24; ++k) {
    const float a = static_cast<float>(k) * 2.0f * kPi / 24.0f;
    const Vector2 dir(std::cos(a), std::sin(a));
    const AutoPlay::Path path = bot.Trace(me, dir, length, cc.bounceRegenRatio);
    if (path.stuck || path.points.size() < 2) continue;
    const Vector2 end = path.points.back();
    // Out of the line, not on top of the boss, and not pressed into a wall.
    float score = std::min(DistanceToBossPath(boss, end), 5.0f) + 0.15f * std::min(Vector2::Distance(end, at), 8.0f) -
                  0.6f * static_cast<float>(path.points.size() - 2);
    if (score > best + 0.3f) {
      best = score;
      dir_ = dir;
      found = true;
    }
  }
  breath_ = kDodgeBreath;
  return found;
}

bool AutoPlayBoss::Step(AutoPlay& bot, CharacterController& cc) {
  BossEnemy* boss = LoneBoss();
  if (!boss) {
    intent_ = Intent::None;
    return false;
  }
  const BossController* bc = boss->bc.get();
  if (Tracing() && bc && static_cast<int>(bc->state) != lastBossState_) {
    lastBossState_ = static_cast<int>(bc->state);
    std::fprintf(stderr, "[boss-bot f%d] boss %s health=%d\n", engine::Time::frameCount, engine::EnumToName(bc->state),
                 boss->health);
  }
  switch (cc.state) {
    case CharacterState::Idle: {
      if (bot.held_) {
        // The press reaches the controller through the input path a frame or so later.
        if (++pressFrames_ < 12) break;
        // Not taken: let go, and press again no sooner than the next frame.
        bot.Release(bot.pointer_);
        pressFrames_ = 0;
        break;
      }
      pressFrames_ = 0;
      intent_ = Intent::None;
      // A new gathering is refused until inInterval has passed since the last one (and the first frame).
      if (const TimeManager* tm = TimeManager::Instance(); !tm || tm->playerTime < cc.lastInTime + cc.inInterval + 0.02f)
        break;
      const Vector2 me = Flat(cc.transform()->position());
      const bool threatened = bc && (bc->state == CharacterState::In || bc->state == CharacterState::ForceOut ||
                                     bc->state == CharacterState::Out) &&
                              DistanceToBossPath(*boss, me) < kDangerDistance;
      if (Open(*boss) && PlanStrike(bot, cc, *boss)) {
        intent_ = Intent::Strike;
        ++strikes_;
      } else if (threatened && PlanDodge(bot, cc, *boss)) {
        intent_ = Intent::Dodge;
        ++dodges_;
      }
      if (intent_ == Intent::None && !threatened && cc.mana >= 99.0f) {
        // Out of reach: close in along the straight line, stopping short of the boss.
        const Vector2 at = Flat(boss->transform()->position());
        // Where it stops short varies with the bot's seed, as a player's would.
        const float stop = std::uniform_real_distribution<float>(4.5f, 6.5f)(bot.rng_);
        const float gap = Vector2::Distance(me, at) - stop;
        if (gap > 1.5f) {
          const float length = std::min(gap, cc.fullDashDistance * 0.8f);
          dir_ = Normalized(at - me);
          breath_ = std::max(length * cc.maxInTime() / cc.fullDashDistance, kStrikeBreath);
          intent_ = Intent::Approach;
        }
      }
      if (intent_ != Intent::None) {
        if (Tracing())
          std::fprintf(stderr, "[boss-bot] %s breath=%.2f dir=(%.2f,%.2f) boss=%s\n",
                       intent_ == Intent::Strike ? "strike" : intent_ == Intent::Dodge ? "dodge" : "approach", breath_, dir_.x, dir_.y,
                       bc ? engine::EnumToName(bc->state) : "?");
        const Vector2 px = AimPixelFor(cc, dir_);
        bot.Press(px);
      } else {
        bot.MoveTo(AimPixelFor(cc, Normalized(Flat(boss->transform()->position()) - me)));
      }
      break;
    }
    case CharacterState::In:
      pressFrames_ = 0;
      if (!bot.held_) break;
      bot.MoveTo(AimPixelFor(cc, dir_));
      if (intent_ == Intent::None || cc.inAccumulatedTime >= breath_) bot.Release(AimPixelFor(cc, dir_));
      break;
    default:
      if (bot.held_) bot.Release(bot.pointer_);
      break;
  }
  return true;
}

}  // namespace util
