#include "util/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "combat/CharacterController.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "enemies/LevelTrigger.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "level/LevelManager.h"
#include "util/AutoPlayBoss.h"

using engine::Json;
using engine::Vector2;
using engine::Vector3;

namespace util {

namespace {

constexpr int kEnemyMask = 1 << CharacterController::kEnemyLayer;
constexpr int kWallMask = 1 << CharacterController::kWallLayer;
constexpr float kPi = 3.14159265f;

/// Aim directions tried for each plan.
constexpr int kDirections = 96;
/// The pointer sits this far from the swordsman along the aim: well outside the release range, where
/// letting go would cancel a long gather, and inside the view even when the camera is pulled in.
constexpr float kAimDistances[] = {3.2f, 2.8f, 2.5f};
/// A strike path runs this far past an enemy's nearest approach, so the swordsman does not stop on it.
constexpr float kPassMargin = 1.1f;
/// Breath beyond the short-dash threshold, so the dash strikes (a dash of 0.5 s or less strikes nothing).
constexpr float kStrikeBreath = 0.07f;
/// Frames of full breath with nothing in reach before the bot goes looking for the enemies.
constexpr int kApproachAfterFrames = 75;
/// Hunters that could not reach him within this long are not coming: he goes to them.
constexpr float kStandOffSeconds = 3.0f;
constexpr int kStandOffFrames = 300;
/// Seconds after a dash during which the enemies it marked count as already struck.
constexpr float kMarkedGrace = 1.2f;

Vector2 Normalized(Vector2 v) {
  const float m = v.magnitude();
  return m > 1e-6f ? v / m : Vector2::zero();
}
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
Vector2 Flat(Vector3 v) { return Vector2(v.x, v.y); }

/// Mana the dash gives back by the number of distinct enemies it struck (the controller's table).
float Refund(int distinct) {
  static constexpr float table[] = {0.0f, 5.0f, 15.0f, 30.0f, 50.0f, 0.0f};
  return distinct < 6 ? table[distinct] : 100.0f;
}

float AngleBetween(Vector2 a, Vector2 b) {
  const float c = std::clamp(Dot(Normalized(a), Normalized(b)), -1.0f, 1.0f);
  return std::acos(c) * 180.0f / kPi;
}

/// The dash's path length for a gather of `t` seconds (above the short-dash threshold).
float LengthFor(const CharacterController& cc, float t) { return cc.fullDashDistance * t / cc.maxInTime(); }

/// Whether the bot prints its decisions to stderr (the developer switch AUTOPLAY_TRACE=1).
bool Tracing() {
  static const bool on = std::getenv("AUTOPLAY_TRACE") != nullptr;
  return on;
}

/// Shortest path that still strikes.
float StrikeLength(const CharacterController& cc) { return LengthFor(cc, cc.shortDashThreshHold + kStrikeBreath); }

}  // namespace

bool AutoPlay::Skill::Parse(const std::string& text, Skill& out) {
  if (text == "full") {
    out = Skill{};
    return true;
  }
  if (text == "human") {
    out = Skill{0.25f, 4.0f};
    return true;
  }
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  try {
    size_t used = 0;
    const float ms = std::stof(text.substr(0, slash), &used);
    if (used != slash) return false;
    const std::string deg = text.substr(slash + 1);
    const float degrees = std::stof(deg, &used);
    if (used != deg.size() || !(ms >= 0.0f && ms <= 2000.0f) || !(degrees >= 0.0f && degrees <= 90.0f)) return false;
    out = Skill{ms / 1000.0f, degrees};
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void AutoPlay::Install(uint64_t seed, Skill skill) {
  auto bot = std::make_shared<AutoPlay>(seed, skill);
  engine::Application::SetFrameDriver([bot] { bot->Step(); });
  engine::Application::AddDumpSection("autoplay", [bot] { return bot->Dump(); });
}

void AutoPlay::Install(uint64_t seed) { Install(seed, Skill{}); }

AutoPlay::AutoPlay(uint64_t seed, Skill skill)
    : boss_(std::make_shared<AutoPlayBoss>()), rng_(seed), seed_(seed), skill_(skill) {}
AutoPlay::AutoPlay(uint64_t seed) : AutoPlay(seed, Skill{}) {}

// ---------------------------------------------------------------------------------------------
// Seeing the fight

void AutoPlay::GatherFoes() {
  foes_.clear();
  exits_.clear();
  for (LevelTrigger* t : engine::FindObjectsOfType<LevelTrigger>())
    for (engine::Collider2D* c : t->GetComponents<engine::Collider2D>())
      if (c->isTrigger() && c->enabled()) exits_.push_back(c->bounds());
  const CharacterController* cc = player_.get();
  // Strikes of the last dash are replayed a moment after it ends; its marked enemies are as good as hit.
  std::vector<Enemy*> marked;
  if (cc && engine::Time::unscaledTime - lastDashEnd_ < kMarkedGrace)
    for (const engine::Ref<Enemy>& e : cc->enemyMarked)
      if (Enemy* p = e.get()) marked.push_back(p);

  for (Enemy* e : engine::FindObjectsOfType<Enemy>()) {
    if (e->isDie || e->health <= 0 || !e->enabled()) continue;
    Foe f;
    f.enemy = e;
    f.position = Flat(e->transform()->position());
    f.facing = Normalized(Flat(e->transform()->up()));
    f.health = e->health;
    for (const auto& [who, before] : healthAtDash_)
      if (who.get() == e)
        f.health = std::min(f.health, before - 3 * static_cast<int>(std::count(marked.begin(), marked.end(), e)));
    if (f.health <= 0) continue;
    f.attackDistance = e->attackDistance;
    f.attackAngle = e->attackAngle;
    f.moveSpeed = std::max(e->moveSpeed, 0.1f);
    f.turnSpeed = std::max(e->turnSpeed, 1.0f);
    f.pursuitDistance = e->pursuitDistance;
    f.awake = e->isTrigger;
    if (const TimeManager* tm = TimeManager::Instance())
      f.cooldown = std::max(e->lastAttackTime + e->attackInterval - tm->enemyTime, 0.0f);
    f.pursuing = e->state != EnemyState::idle;
    for (engine::CircleCollider2D* c : e->GetComponents<engine::CircleCollider2D>())
      if (!c->isTrigger()) f.radius = c->radius();
    if (engine::PolygonCollider2D* zone = e->attackRange.get()) {
      float reach = 0.0f, half = 0.0f;
      for (const Vector2& p : zone->points()) {
        reach = std::max(reach, p.y);
        half = std::max(half, std::abs(p.x));
      }
      if (reach > 0.0f) {
        f.reach = reach;
        f.halfWidth = half;
      }
      f.swinging = zone->enabled();
    }
    foes_.push_back(f);
  }
}

AutoPlay::Path AutoPlay::Trace(Vector2 origin, Vector2 dir, float length, float regenRatio) const {
  // The planner's walk: ray to the next wall, corner lifted off it, reflected, length spent.
  Path path;
  path.points = {origin};
  path.along = {0.0f};
  Vector2 o = origin;
  Vector2 v = Normalized(dir);
  if (v.x == 0.0f && v.y == 0.0f) return path;
  float remained = length;
  float travelled = 0.0f;
  bool tooClose = false;
  while (remained > 0.0f && path.points.size() < 48) {
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(o, v, remained, kWallMask);
    if (!hit) {
      travelled += remained;
      path.points.push_back(o + v * remained);
      path.along.push_back(travelled);
      break;
    }
    const float h = hit.distance;
    if (h < 0.01f && tooClose) {
      path.stuck = true;
      break;
    }
    o = hit.point + hit.normal * 0.001f;
    travelled += h;
    path.points.push_back(o);
    path.along.push_back(travelled);
    v = Normalized(Vector2::Reflect(v, hit.normal));
    remained = remained - h + h * regenRatio;
    tooClose = h < 0.01f;
  }
  return path;
}

std::vector<AutoPlay::Contact> AutoPlay::Sweep(const Path& path, float radius,
                                               const std::vector<Vector2>& centres) const {
  std::vector<Contact> contacts;
  for (size_t i = 0; i + 1 < path.points.size(); ++i) {
    const Vector2 a = path.points[i];
    const Vector2 b = path.points[i + 1];
    const float len = (b - a).magnitude();
    if (len < 1e-4f) continue;
    const Vector2 d = (b - a) / len;
    // The dash casts its circle ahead of itself but never closer than its radius to the next corner.
    const float reach = std::max(len - radius, 0.0f);
    for (size_t k = 0; k < foes_.size() && k < centres.size(); ++k) {
      const Vector2 c = centres[k];
      const float touch = radius + foes_[k].radius;
      const float along = Dot(c - a, d);
      const Vector2 nearest = a + d * std::clamp(along, 0.0f, reach);
      if ((c - nearest).magnitude() >= touch) continue;
      const float lateral = std::abs(Cross(d, c - a));
      const float enter = std::clamp(along - std::sqrt(std::max(touch * touch - lateral * lateral, 0.0f)), 0.0f, reach);
      const float contactAt = path.along[i] + enter;
      const float passAt = path.along[i] + std::clamp(along, 0.0f, len);
      auto it = std::find_if(contacts.begin(), contacts.end(), [&](const Contact& x) { return x.foe == k; });
      if (it == contacts.end())
        contacts.push_back(Contact{k, contactAt, passAt, 1});
      else
        it->segments += 1;
    }
  }
  std::sort(contacts.begin(), contacts.end(),
            [](const Contact& x, const Contact& y) { return x.contactAt < y.contactAt; });
  return contacts;
}

std::vector<Vector2> AutoPlay::Predict(Vector2 player, float seconds) const {
  std::vector<Vector2> out;
  out.reserve(foes_.size());
  for (const Foe& f : foes_) {
    const Vector2 rel = player - f.position;
    const float d = rel.magnitude();
    const bool comes = f.awake && (f.pursuing || d < f.pursuitDistance);
    if (!comes || d < 1e-3f) {
      out.push_back(f.position);
      continue;
    }
    // Straight at him (the agents steer round walls, so this is the nearest they can be), stopping
    // short of his body.
    const float step = std::min(f.moveSpeed * seconds, std::max(d - 0.8f, 0.0f));
    out.push_back(f.position + rel / d * step);
  }
  return out;
}

AutoPlay::Path AutoPlay::Cut(const Path& path, float length) {
  Path out;
  out.stuck = path.stuck;
  for (size_t i = 0; i < path.points.size(); ++i) {
    if (path.along[i] <= length || i == 0) {
      out.points.push_back(path.points[i]);
      out.along.push_back(path.along[i]);
      continue;
    }
    const float seg = path.along[i] - path.along[i - 1];
    const float t = seg > 1e-6f ? (length - path.along[i - 1]) / seg : 0.0f;
    out.points.push_back(path.points[i - 1] + (path.points[i] - path.points[i - 1]) * t);
    out.along.push_back(length);
    break;
  }
  return out;
}

float AutoPlay::TimeToThreat(const Foe& f, Vector2 p) {
  if (!f.awake) return 99.0f;
  const Vector2 rel = p - f.position;
  const float d = rel.magnitude();
  if (f.swinging && InZone(f, p, 0.8f)) return 0.0f;
  // An idle enemy starts only once the swordsman comes within its pursuit distance.
  if (!f.pursuing && d > f.pursuitDistance + 0.5f) return 99.0f;
  const float walk = std::max(d - f.attackDistance, 0.0f) / f.moveSpeed;
  // Turning is an exponential blend toward the target, turnSpeed / 80 of the gap per second.
  const float angle = AngleBetween(f.facing, rel);
  const float turn = angle > f.attackAngle ? std::log(angle / f.attackAngle) / (f.turnSpeed / 80.0f) : 0.0f;
  return std::max({walk, turn, f.cooldown});
}

bool AutoPlay::InZone(const Foe& f, Vector2 p, float pad) {
  const Vector2 rel = p - f.position;
  const float ahead = Dot(rel, f.facing);
  const float side = std::abs(Cross(f.facing, rel));
  return ahead > -pad && ahead < f.reach + pad && side < f.halfWidth + pad;
}

float AutoPlay::SafeTime(Vector2 p) const {
  float t = 99.0f;
  for (const Foe& f : foes_) t = std::min(t, TimeToThreat(f, p));
  return t;
}

float AutoPlay::Danger(Vector2 p, const std::vector<bool>& killed, float recovery) const {
  // The swordsman's trigger comes back on where the dash ends, and the next dash needs about a second
  // of cooldown and gathering: enemies that can swing sooner than that make the end point costly. The
  // dash's finish already runs the enemy clock again (slowed), so part of that time is gone on arrival.
  constexpr float kFinish = 0.35f;
  float danger = 0.0f;
  for (size_t i = 0; i < foes_.size(); ++i) {
    if (i < killed.size() && killed[i]) continue;
    const Foe& f = foes_[i];
    if (f.swinging && InZone(f, p, 0.8f)) danger += 6.0f;
    const float t = TimeToThreat(f, p) - kFinish - recovery;
    if (t < 0.3f)
      danger += 4.0f;
    else if (t < 2.0f)
      danger += (2.0f - t) * 2.0f;
  }
  return danger;
}

float AutoPlay::ManaFor(const CharacterController& cc, float length) {
  return length / cc.fullDashDistance * cc.maxInTime() * cc.manaCost;
}

float AutoPlay::ReachableLength(const CharacterController& cc) {
  const float t = std::min(cc.maxInTime(), cc.mana / cc.manaCost) * 0.97f;
  return t > cc.shortDashThreshHold ? LengthFor(cc, t) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Choosing a dash

AutoPlay::Plan AutoPlay::Choose(const CharacterController& cc, float maxLength, bool keep) {
  Plan best;
  // While gathering, the breath already held is spent: the path cannot be shorter than it, and only
  // the rest of the gather is still to wait for.
  const float held = cc.state == CharacterState::In ? cc.inAccumulatedTime : 0.0f;
  const float minLength = std::max(StrikeLength(cc), held > cc.shortDashThreshHold ? LengthFor(cc, held) : 0.0f);
  if (foes_.empty() || maxLength < minLength) return best;
  const Vector2 origin = Flat(cc.transform()->position());
  const float radius = cc.characterRadius;
  const float step = 2.0f * kPi / kDirections;
  // A fresh choice starts the fan at a seeded angle; while gathering the fan stays put (the seeded
  // angle of the press) and the current aim's neighbours are added, so the aim does not wander.
  if (!keep) aimOffset_ = std::uniform_real_distribution<float>(0.0f, step)(rng_);
  std::vector<Vector2> dirs;
  for (int k = 0; k < kDirections; ++k)
    dirs.push_back(Vector2(std::cos(aimOffset_ + k * step), std::sin(aimOffset_ + k * step)));
  const size_t fanStart = dirs.size();
  if (keep && plan_.valid) {
    const float base = std::atan2(plan_.direction.y, plan_.direction.x);
    for (int k = -4; k <= 4; ++k) {
      const float a = base + k * 1.0f * kPi / 180.0f;
      dirs.push_back(Vector2(std::cos(a), std::sin(a)));
    }
  }

  // Path lengths tried. Enemy time passes at the gathering's pace (every clock is slowed alike), so a
  // gather for a path of length L gives the enemies L / fullDashDistance * maxInTime seconds to move:
  // each length is weighed against where they will stand when it is let go.
  std::vector<float> lengths;
  for (float l = minLength; l < maxLength; l += 0.6f) lengths.push_back(l);
  lengths.push_back(maxLength);
  std::vector<std::vector<Vector2>> predicted;
  std::vector<float> gathers;
  for (float l : lengths) {
    gathers.push_back(std::max(l / cc.fullDashDistance * cc.maxInTime() - held, 0.0f));
    predicted.push_back(Predict(origin, gathers.back()));
  }
  // Who may swing at him while he gathers, and when.
  std::vector<float> threatNow(foes_.size());
  for (size_t i = 0; i < foes_.size(); ++i) threatNow[i] = TimeToThreat(foes_[i], origin);

  for (size_t di = 0; di < dirs.size(); ++di) {
    const Vector2 dir = dirs[di];
    const Path full = Trace(origin, dir, maxLength, cc.bounceRegenRatio);
    if (full.points.size() < 2 || full.stuck) continue;
    for (size_t li = 0; li < lengths.size(); ++li) {
      const float length = lengths[li];
      const Path cut = Cut(full, length);
      const std::vector<Contact> hits = Sweep(cut, radius, predicted[li]);
      if (hits.empty() || CrossesExit(cut)) continue;

      std::vector<bool> killed(foes_.size(), false);
      float value = 0.0f;
      int kills = 0;
      for (const Contact& h : hits) {
        const Foe& f = foes_[h.foe];
        const int damage = 3 * h.segments;
        if (damage >= f.health) {
          killed[h.foe] = true;
          ++kills;
          // The nearer its swing, the more a kill is worth; an archer shoots from afar.
          value +=
              10.0f + 4.0f / (1.0f + threatNow[h.foe]) + (f.attackDistance > 4.0f ? (f.pursuing ? 12.0f : 5.0f) : 0.0f);
        } else {
          // A wound counts by the share of health it takes, and more for an enemy about to swing.
          value +=
              (7.0f + 4.0f / (1.0f + threatNow[h.foe])) * static_cast<float>(damage) / static_cast<float>(f.health);
        }
      }
      // Stopping on a melee enemy's spot leaves him in front of it should it live; past it is better.
      float stopShort = 0.0f;
      for (const Contact& h : hits)
        if (foes_[h.foe].attackDistance <= 4.0f && h.passAt + kPassMargin > length && !killed[h.foe]) stopShort += 1.0f;
      // While he gathers, the enemies not struck (and archers struck, which still shoot) may swing first.
      float late = 0.0f;
      for (size_t i = 0; i < foes_.size(); ++i) {
        // A swing landing before the release costs a heart: nearly as bad as a kill is good.
        late += std::clamp((gathers[li] + 0.15f - threatNow[i]) / 0.3f, 0.0f, 1.0f);
      }
      // The end point as the survivors will stand then.
      std::vector<Foe> saved = foes_;
      for (size_t i = 0; i < foes_.size(); ++i) foes_[i].position = predicted[li][i];
      const Vector2 end = cut.points.back();
      // With little breath left he must stand and breathe before the next strike.
      const float after = std::min(cc.mana - ManaFor(cc, length) + Refund(static_cast<int>(hits.size())), 100.0f);
      const float strikeMana = ManaFor(cc, StrikeLength(cc)) + 2.0f;
      const float recovery = std::max(strikeMana - after, 0.0f) / std::max(cc.manaRegen, 1.0f);
      float danger = Danger(end, killed, recovery);
      // A strike lands as long after the dash's finish as its enemy was crossed after the start, and
      // the clocks run again before that: an enemy crossed late may still swing once where he stops.
      for (const Contact& h : hits) {
        if (!killed[h.foe] || h.contactAt < 0.45f * length) continue;
        const Foe& f = foes_[h.foe];
        // Behind it is safe (it must turn first); beside or in front of it is not.
        const Vector2 rel = end - f.position;
        if (InZone(f, end, 0.8f) || (rel.magnitude() < f.attackDistance + 1.0f && Dot(rel, f.facing) > -0.3f))
          danger += 4.0f;
      }
      foes_ = std::move(saved);

      float score = value + Refund(static_cast<int>(hits.size())) * 0.05f - ManaFor(cc, length) * 0.03f -
                    danger * 4.0f - late * 14.0f - stopShort * 2.0f;
      // Holding the aim already taken is worth a little: the swordsman turns toward it meanwhile.
      if (di >= fanStart) score += 0.5f;
      if (Offer(best, Intent::Strike, dir, length, end, score)) {
        best.kills = kills;
        for (const Contact& h : hits) best.targets.push_back(foes_[h.foe].enemy);
      }
      // Longer paths of this aim only add targets; the first length that kills is weighed, and the
      // longer ones too, so a bank shot that reaches more can win.
    }
  }
  return best;
}

AutoPlay::Plan AutoPlay::EvadePlan(const CharacterController& cc, float maxLength) {
  Plan best;
  const float minLength = StrikeLength(cc);
  if (maxLength < minLength) return best;
  const Vector2 origin = Flat(cc.transform()->position());
  const std::vector<bool> none(foes_.size(), false);
  const float step = 2.0f * kPi / kDirections;
  const float offset = std::uniform_real_distribution<float>(0.0f, step)(rng_);
  for (int k = 0; k < kDirections; ++k) {
    const Vector2 dir(std::cos(offset + k * step), std::sin(offset + k * step));
    for (float length : {minLength, (minLength + maxLength) * 0.5f, maxLength}) {
      const Path path = Trace(origin, dir, length, cc.bounceRegenRatio);
      if (!Usable(path)) continue;
      const Vector2 end = path.points.back();
      Offer(best, Intent::Evade, dir, length, end, -Danger(end, none) * 4.0f - ManaFor(cc, length) * 0.03f);
    }
  }
  return best;
}

bool AutoPlay::Offer(Plan& best, Intent intent, Vector2 dir, float length, Vector2 end, float score) {
  if (best.valid && !(score > best.score)) return false;
  best = Plan{};
  best.valid = true;
  best.intent = intent;
  best.direction = dir;
  best.length = length;
  best.end = end;
  best.score = score;
  return true;
}

bool AutoPlay::Usable(const Path& path) const { return path.points.size() >= 2 && !path.stuck && !CrossesExit(path); }

bool AutoPlay::CrossesExit(const Path& path) const {
  if (exits_.empty()) return false;
  // The swordsman's body reaches a little past the path's line.
  constexpr float kPad = 0.6f, kStep = 0.25f;
  auto inside = [&](Vector2 p) {
    for (const engine::Rect& r : exits_)
      if (p.x > r.x - kPad && p.x < r.x + r.width + kPad && p.y > r.y - kPad && p.y < r.y + r.height + kPad)
        return true;
    return false;
  };
  for (size_t i = 1; i < path.points.size(); ++i) {
    const Vector2 a = path.points[i - 1], b = path.points[i];
    const int steps = std::max(1, static_cast<int>((b - a).magnitude() / kStep));
    for (int s = 0; s <= steps; ++s)
      if (inside(a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps)))) return true;
  }
  return false;
}

void AutoPlay::BuildDistanceField() {
  Grid& g = grid_;
  // A gate that has swung since the walls were taken makes the grid stale.
  for (const auto& [wall, bounds] : g.walls) {
    const engine::Collider2D* c = wall.get();
    if (!c || c->bounds() != bounds) {
      g.built = false;
      break;
    }
  }
  if (!g.built) {
    g.walls.clear();
    bool any = false;
    engine::Rect box;
    for (engine::Collider2D* c : engine::FindObjectsOfType<engine::Collider2D>()) {
      if (c->gameObject()->layer() != CharacterController::kWallLayer || c->isTrigger()) continue;
      const engine::Rect b = c->bounds();
      g.walls.emplace_back(c, b);
      if (!any) {
        box = b;
        any = true;
      } else {
        const float x0 = std::min(box.x, b.x), y0 = std::min(box.y, b.y);
        const float x1 = std::max(box.x + box.width, b.x + b.width), y1 = std::max(box.y + box.height, b.y + b.height);
        box = engine::Rect{x0, y0, x1 - x0, y1 - y0};
      }
    }
    if (!any) return;
    g.origin = Vector2(box.x, box.y);
    g.width = std::max(1, static_cast<int>(box.width / g.cell) + 1);
    g.height = std::max(1, static_cast<int>(box.height / g.cell) + 1);
    g.blocked.assign(static_cast<size_t>(g.width * g.height), false);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const Vector2 p = g.origin + Vector2((x + 0.5f) * g.cell, (y + 0.5f) * g.cell);
        g.blocked[static_cast<size_t>(y * g.width + x)] =
            engine::Physics2D::OverlapCircle(p, 0.45f, kWallMask) != nullptr;
      }
    g.built = true;
  }
  // Breadth first from every enemy's cell (four neighbours, one cell a step).
  g.distance.assign(g.blocked.size(), 1e9f);
  std::vector<int> queue;
  for (const Foe& f : foes_) {
    const int x = static_cast<int>((f.position.x - g.origin.x) / g.cell);
    const int y = static_cast<int>((f.position.y - g.origin.y) / g.cell);
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) continue;
    g.distance[static_cast<size_t>(y * g.width + x)] = 0.0f;
    queue.push_back(y * g.width + x);
  }
  for (size_t head = 0; head < queue.size(); ++head) {
    const int i = queue[head];
    const int x = i % g.width, y = i / g.width;
    const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& n : next) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= g.width || n[1] >= g.height) continue;
      const int j = n[1] * g.width + n[0];
      if (g.blocked[static_cast<size_t>(j)] || g.distance[static_cast<size_t>(j)] < 1e8f) continue;
      g.distance[static_cast<size_t>(j)] = g.distance[static_cast<size_t>(i)] + g.cell;
      queue.push_back(j);
    }
  }
}

float AutoPlay::FieldAt(Vector2 p) const {
  const Grid& g = grid_;
  if (!g.built || g.distance.empty()) return 1e9f;
  const int x = static_cast<int>((p.x - g.origin.x) / g.cell);
  const int y = static_cast<int>((p.y - g.origin.y) / g.cell);
  if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 1e9f;
  const float here = g.distance[static_cast<size_t>(y * g.width + x)];
  if (here < 1e8f) return here;
  // Pressed against a wall the swordsman's own cell counts as blocked: the walk from the nearest open cell
  // stands for his (mixing in a straight-line distance instead made two spots by a wall each look nearer
  // than the other, and he dashed between them for ever).
  constexpr int kReach = 3;
  float best = 1e9f;
  for (int dy = -kReach; dy <= kReach; ++dy)
    for (int dx = -kReach; dx <= kReach; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= g.width || ny >= g.height) continue;
      const float d = g.distance[static_cast<size_t>(ny * g.width + nx)];
      if (d < 1e8f) best = std::min(best, d + g.cell * std::sqrt(static_cast<float>(dx * dx + dy * dy)));
    }
  return best;
}

AutoPlay::Plan AutoPlay::ApproachPlan(const CharacterController& cc, float maxLength) {
  Plan best;
  const float minLength = StrikeLength(cc);
  if (maxLength < minLength || foes_.empty()) return best;
  const Vector2 origin = Flat(cc.transform()->position());
  const std::vector<bool> none(foes_.size(), false);
  // Distances round the walls, so a dash toward a gap counts as progress.
  BuildDistanceField();
  auto nearestTo = [&](Vector2 p) {
    const float walk = FieldAt(p);
    if (walk < 1e8f) return walk;
    float nearest = 1e9f;
    for (const Foe& f : foes_) nearest = std::min(nearest, (f.position - p).magnitude());
    return nearest;
  };
  const float from = nearestTo(origin);
  const float step = 2.0f * kPi / kDirections;
  for (int k = 0; k < kDirections; ++k) {
    const Vector2 dir(std::cos(k * step), std::sin(k * step));
    const Path path = Trace(origin, dir, maxLength, cc.bounceRegenRatio);
    if (!Usable(path)) continue;
    const Vector2 end = path.points.back();
    const float nearest = nearestTo(end);
    // Only a dash that gains ground: near enough to be noticed, not inside anyone's reach.
    if (nearest > from - 1.0f) continue;
    Offer(best, Intent::Approach, dir, maxLength, end, -std::max(nearest - 5.0f, 0.0f) - Danger(end, none) * 4.0f);
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// The pointer

Vector2 AutoPlay::AimPixel(const CharacterController& cc, Vector2 dir) const {
  engine::Camera* cam = engine::Camera::main();
  const Vector2 origin = Flat(cc.transform()->position());
  const float w = static_cast<float>(cam->pixelWidth());
  const float h = static_cast<float>(cam->pixelHeight());
  Vector2 fallback;
  bool haveFallback = false;
  for (float distance : kAimDistances) {
    const Vector2 world = origin + dir * distance;
    const Vector3 s = cam->WorldToScreenPoint(Vector3(world.x, world.y, 0.0f));
    const Vector2 pixel(s.x, s.y);
    if (!haveFallback) {
      fallback = pixel;
      haveFallback = true;
    }
    if (pixel.x < 4.0f || pixel.y < 4.0f || pixel.x > w - 4.0f || pixel.y > h - 4.0f) continue;
    // A press over a button or the stick belongs to the UI, not to the mouse scheme.
    if (engine::ui::EventSystem::RaycastTop(pixel)) continue;
    return pixel;
  }
  return fallback;
}

void AutoPlay::MoveTo(Vector2 pixel) {
  pointer_ = pixel;
  engine::Input::FeedMouseMove(pixel);
}

void AutoPlay::Press(Vector2 pixel) {
  pointer_ = pixel;
  engine::Input::FeedMouseButton(0, true, pixel);
  held_ = true;
}

void AutoPlay::Release(Vector2 pixel) {
  pointer_ = pixel;
  engine::Input::FeedMouseButton(0, false, pixel);
  held_ = false;
}

bool AutoPlay::CloseOpenGuide() {
  engine::GameObject* close = engine::GameObject::Find("/MainCanvas/Guide/Card/Close");
  if (!close || !close->activeInHierarchy()) return false;
  const Vector2 pixel = engine::ui::Canvas::WorldToScreen(close->transform()->position());
  // Down on one frame, up on the next: a click.
  if (held_) Release(pixel);
  else Press(pixel);
  return true;
}

void AutoPlay::Decide(bool press, Vector2 pixel) {
  if (skill_.reactionSeconds <= 0.0f) {
    press ? Press(pixel) : Release(pixel);
    return;
  }
  pending_ = Pending{true, press, pixel, engine::Time::unscaledTime + skill_.reactionSeconds};
}

Vector2 AutoPlay::Aimed(Vector2 dir) const {
  if (aimError_ == 0.0f) return dir;
  const float c = std::cos(aimError_), s = std::sin(aimError_);
  return Vector2(dir.x * c - dir.y * s, dir.x * s + dir.y * c);
}

// ---------------------------------------------------------------------------------------------
// The frame

void AutoPlay::Step() {
  CharacterController* cc = nullptr;
  try {
    cc = CharacterController::Instance();
  } catch (const std::exception&) {
    cc = nullptr;  // a broken scene with two swordsmen: nothing to play
  }
  if (cc != player_.get()) {
    // A new scene: forget the old fight.
    pending_ = Pending{};
    if (held_) Release(pointer_);
    player_ = cc;
    plan_ = Plan{};
    grid_ = Grid{};
    lastHealth_ = cc ? cc->health : -1;
    idleFrames_ = 0;
    pressFrames_ = 0;
    lastDashEnd_ = -100.0f;
  }
  TrackOutcome(cc);
  if (!cc || !cc->enabled() || !cc->gameObject()->activeInHierarchy() || cc->isDied || !engine::Camera::main() ||
      !TimeManager::Instance()) {
    if (held_) Release(pointer_);
    return;
  }
  if (cc->state == CharacterState::Idle && CloseOpenGuide()) return;

  // A decision on its way to the hand: nothing new is decided until it lands.
  if (pending_.active) {
    if (engine::Time::unscaledTime < pending_.due) return;
    pending_.active = false;
    // The controller takes the button in this frame; the bot looks again in the next.
    if (pending_.press && cc->state == CharacterState::Idle) {
      Press(pending_.pixel);
      return;
    }
    if (!pending_.press && held_) {
      Release(pending_.pixel);
      return;
    }
  }

  if (Tracing() && static_cast<int>(cc->state) != lastState_) {
    std::fprintf(stderr, "[bot f%d] state %d -> %d mana=%.0f\n", engine::Time::frameCount, lastState_,
                 static_cast<int>(cc->state), cc->mana);
    lastState_ = static_cast<int>(cc->state);
  }
  if (boss_->Step(*this, *cc)) return;
  switch (cc->state) {
    case CharacterState::Idle:
      StepIdle(*cc);
      break;
    case CharacterState::In:
      StepGathering(*cc);
      break;
    case CharacterState::Out:
      if (!wasOut_) {
        healthAtDash_.clear();
        for (Enemy* e : engine::FindObjectsOfType<Enemy>())
          if (!e->isDie) healthAtDash_.emplace_back(e, e->health);
      }
      wasOut_ = true;
      break;
    case CharacterState::ForceOut:
      if (held_) Release(pointer_);
      break;
    case CharacterState::Tired:
      if (held_) Release(pointer_);
      break;
  }
  if (cc->state != CharacterState::Out && wasOut_ && Tracing()) {
    std::string names;
    for (const engine::Ref<Enemy>& e : cc->enemyMarked)
      if (Enemy* p = e.get()) names += " " + p->gameObject()->name;
    std::string path;
    for (const Vector2& p : cc->bouncePointList)
      path += " (" + std::to_string(p.x).substr(0, 5) + "," + std::to_string(p.y).substr(0, 5) + ")";
    std::fprintf(stderr, "[bot f%d] dash marked:%s path:%s\n", engine::Time::frameCount, names.c_str(), path.c_str());
  }
  if (cc->state != CharacterState::Out && wasOut_) {
    wasOut_ = false;
    lastDashEnd_ = engine::Time::unscaledTime;
  }
}

void AutoPlay::StepIdle(CharacterController& cc) {
  if (held_) {
    // The press was not taken (the gathering cooldown had not passed): let go and try again later.
    Release(pointer_);
    return;
  }
  GatherFoes();
  const Vector2 origin = Flat(cc.transform()->position());
  if (foes_.empty()) return;

  // Face the nearest enemy meanwhile: the idle swordsman turns toward the pointer.
  const Foe* nearest = &foes_.front();
  for (const Foe& f : foes_)
    if ((f.position - origin).magnitude() < (nearest->position - origin).magnitude()) nearest = &f;
  const Vector2 toNearest = Normalized(nearest->position - origin);
  if (toNearest.x != 0.0f || toNearest.y != 0.0f) MoveTo(AimPixel(cc, toNearest));

  const TimeManager* tm = TimeManager::Instance();
  if (tm->playerTime < cc.lastInTime + cc.inInterval + 0.02f) return;
  // Let the blow's shove play out before choosing: the enemies are not where they will stand.
  if (engine::Time::unscaledTime - lastHurt_ < 0.45f) return;

  const float reach = ReachableLength(cc);
  const float safe = SafeTime(origin);
  Plan next;
  Plan strike = Choose(cc, reach);
  // A strike that leaves him in front of the survivors may be worse than stepping aside first.
  if (strike.valid && strike.score < 0.0f && cc.mana >= 40.0f) {
    Plan evade = EvadePlan(cc, std::min(reach, 4.5f));
    if (evade.valid && evade.score > strike.score + 8.0f) strike = Plan{};
  }
  // A strike that costs more than it gains waits while nothing is coming: the breath comes back.
  if (strike.valid && strike.score < 0.0f && safe > 1.0f) strike = Plan{};
  if (strike.valid && strike.kills > 0) {
    // Wait for the breath a longer strike needs, unless an enemy is about to close in.
    const bool affordable = cc.mana >= ManaFor(cc, strike.length) + 4.0f;
    if (affordable || safe < 1.5f) next = strike;
  }
  // Stepping aside takes a gather of its own: worth it only when it can be done before the swing.
  if (!next.valid && safe > 0.65f && safe < 1.1f && cc.mana >= 40.0f) {
    const std::vector<bool> none(foes_.size(), false);
    Plan evade = EvadePlan(cc, std::min(reach, 4.5f));
    if (evade.valid && Danger(evade.end, none) < Danger(origin, none)) next = evade;
  }
  // A swing that cannot be escaped in time: gather anyway. The blow refills the breath and throws the
  // enemies back, and the gathering goes on through it.
  if (!next.valid && safe <= 0.65f && strike.valid) next = strike;
  if (!next.valid) {
    // Nobody is coming: go and find the next group, with full breath. Hunters that stay out of reach
    // (held behind a wall, or keeping their distance) are gone after too, as a player would, only later.
    const bool quiet = std::none_of(foes_.begin(), foes_.end(), [](const Foe& f) { return f.awake && f.pursuing; });
    const bool standOff = !quiet && safe > kStandOffSeconds;
    idleFrames_ = cc.mana >= 95.0f && (quiet || standOff) ? idleFrames_ + 1 : 0;
    if (idleFrames_ > (quiet ? kApproachAfterFrames : kStandOffFrames)) next = ApproachPlan(cc, std::min(reach, 5.0f));
  }
  if (!next.valid) return;

  idleFrames_ = 0;
  plan_ = next;
  if (plan_.intent == Intent::Evade) ++evasions_;
  if (plan_.intent == Intent::Approach) ++approaches_;
  if (skill_.aimNoiseDegrees > 0.0f)
    aimError_ = std::normal_distribution<float>(0.0f, skill_.aimNoiseDegrees * kPi / 180.0f)(rng_);
  Decide(true, AimPixel(cc, Aimed(plan_.direction)));
  ++presses_;
  if (Tracing())
    fprintf(stderr,
            "[bot f%d] press intent=%d kills=%d len=%.2f mana=%.0f safe=%.2f pos=(%.1f,%.1f) dir=(%.2f,%.2f) "
            "end=(%.1f,%.1f) foes=%zu score=%.1f\n",
            engine::Time::frameCount, (int)plan_.intent, plan_.kills, plan_.length, cc.mana, safe, origin.x, origin.y,
            plan_.direction.x, plan_.direction.y, plan_.end.x, plan_.end.y, foes_.size(), plan_.score);
}

void AutoPlay::StepGathering(CharacterController& cc) {
  if (!held_) return;  // someone else's press (a real mouse in a window): leave it alone
  GatherFoes();
  const Vector2 origin = Flat(cc.transform()->position());
  const float t = cc.inAccumulatedTime;
  const bool strikes = t > cc.shortDashThreshHold + 0.02f;
  const bool stalled = cc.previewMana < 0.0f || t >= cc.maxInTime();
  // A swing about to land: the dash itself is the way out (nothing hurts the swordsman while he dashes).
  const bool cornered = SafeTime(origin) < 0.1f;
  // The planner's preview gives the length a release would have now.
  const float current = cc.sumDistanceList.empty() ? 0.0f : cc.sumDistanceList.back();

  bool release = false;
  bool cancel = false;
  if (plan_.intent == Intent::Strike) {
    // The best dash from here, the lengths starting at the one already gathered: when that best is
    // to let go now, let go. (A release takes the aim fed this very frame.)
    Plan best = Choose(cc, std::max(ReachableLength(cc), current), true);
    if (best.valid && best.kills > 0) {
      plan_ = best;
      if (strikes && best.length <= current + 0.15f) release = true;
    } else if (strikes && !cornered) {
      cancel = true;
    }
    if (stalled && !release) {
      if (best.valid && best.kills > 0)
        release = true;
      else
        cancel = true;
    }
  } else {
    if (strikes && current >= plan_.length - 0.02f) release = true;
    if (stalled) release = true;
  }
  if (cornered && strikes && !release) {
    // Going anywhere safer beats standing in the swing.
    const std::vector<bool> none(foes_.size(), false);
    const Path path = Trace(origin, plan_.direction, current, cc.bounceRegenRatio);
    if (path.points.size() >= 2 && Danger(path.points.back(), none) < Danger(origin, none)) {
      release = true;
      cancel = false;
    }
  }

  const Vector2 aim = AimPixel(cc, Aimed(plan_.direction));
  if (cancel && !release) {
    // Letting go over the swordsman himself abandons the gathering without spending it.
    const Vector3 s = engine::Camera::main()->WorldToScreenPoint(cc.transform()->position());
    Decide(false, Vector2(s.x, s.y));
    plan_ = Plan{};
    if (Tracing()) std::fprintf(stderr, "[bot f%d] cancel T=%.2f\n", engine::Time::frameCount, t);
    return;
  }
  if (release) {
    if (Tracing())
      for (const engine::Ref<Enemy>& e : plan_.targets)
        if (Enemy* p = e.get())
          std::fprintf(stderr, "   target %s at (%.2f,%.2f)\n", p->gameObject()->name.c_str(),
                       p->transform()->position().x, p->transform()->position().y);
    if (Tracing())
      std::fprintf(stderr, "[bot f%d] release T=%.2f len=%.2f/%.2f kills=%d stalled=%d cornered=%d\n",
                   engine::Time::frameCount, t, current, plan_.length, plan_.kills, stalled, cornered);
    Decide(false, aim);
    ++dashes_;
    plannedKills_ += plan_.kills;
    return;
  }
  MoveTo(aim);
}

void AutoPlay::TrackOutcome(CharacterController* cc) {
  if (cc) {
    if (lastHealth_ >= 0 && cc->health < lastHealth_) {
      hurts_ += lastHealth_ - cc->health;
      lastHurt_ = engine::Time::unscaledTime;
      if (Tracing()) {
        fprintf(stderr, "[bot f%d] HURT state=%d pos=(%.1f,%.1f)\n", engine::Time::frameCount, (int)cc->state,
                cc->transform()->position().x, cc->transform()->position().y);
        for (Enemy* e : engine::FindObjectsOfType<Enemy>())
          if (!e->isDie)
            fprintf(stderr, "   foe %s type=%d st=%d zone=%d pos=(%.1f,%.1f) d=%.2f\n", e->gameObject()->name.c_str(),
                    e->enemyType, (int)e->state, e->attackRange.get() && e->attackRange->enabled(),
                    e->transform()->position().x, e->transform()->position().y,
                    (e->transform()->position() - cc->transform()->position()).magnitude());
      }
    }
    lastHealth_ = cc->health;
  }
  if (!LevelManager::Present()) return;
  LevelManager* lm = LevelManager::Instance();
  const long frame = engine::Time::frameCount;
  if (lm->isSucceed && succeedFrame_ < 0) succeedFrame_ = frame;
  if (engine::GameObject* p = lm->succeedPanel.get(); p && p->activeInHierarchy() && succeedPanelFrame_ < 0)
    succeedPanelFrame_ = frame;
  if (engine::GameObject* p = lm->diedPanel.get(); p && p->activeInHierarchy() && diedFrame_ < 0) diedFrame_ = frame;
}

Json AutoPlay::Dump() const {
  auto frameOrNull = [](long f) { return f < 0 ? Json(nullptr) : Json(f); };
  return Json{{"seed", seed_},
              {"skill", Json{{"reactionSeconds", skill_.reactionSeconds}, {"aimNoiseDegrees", skill_.aimNoiseDegrees}}},
              {"presses", presses_},
              {"dashes", dashes_},
              {"evasions", evasions_},
              {"approaches", approaches_},
              {"plannedKills", plannedKills_},
              {"hurts", hurts_},
              {"succeedFrame", frameOrNull(succeedFrame_)},
              {"succeedPanelFrame", frameOrNull(succeedPanelFrame_)},
              {"diedPanelFrame", frameOrNull(diedFrame_)}};
}

}  // namespace util
