/*
 * Holds the global 2D physics settings and forwards queries and steps to the active world. A query
 * first checks its arguments; a bad one is logged and answered with an empty result, the same
 * result as when no world is active. Casts also have their direction and distance normalised
 * before the world sees them. Changes to the layer matrix are followed by a refilter of the
 * worlds.
 */
#include "engine/physics/Physics2D.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

struct Settings {
  Vector2 gravity{0.0f, -9.81f};
  bool hitTriggers = true;
  std::array<uint32_t, 32> matrix;  // bit j of row i: layers i and j collide
  // All bits set: each layer collides with all 32 until a pair is ignored.
  Settings() { matrix.fill(0xFFFFFFFFu); }
};
// Built on first use, so a call made during static initialisation elsewhere still finds the
// defaults in place.
Settings& S() {
  static Settings s;
  return s;
}

bool FiniteV(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Shared argument checks; a refusal is logged with the query's name and arguments.
bool CheckPoint(const char* query, Vector2 p) {
  if (FiniteV(p)) return true;
  Debug::LogError(
      fmt::format("Physics2D.{}: the position ({}, {}) is not a number; nothing is reported", query, p.x, p.y));
  return false;
}

// Changes `dir` and `distance` in place when it succeeds: direction (0, 5) becomes (0, 1), so the
// distance counts in world units however long the given vector was.
bool CheckCast(const char* query, Vector2 origin, Vector2& dir, float& distance) {
  if (!CheckPoint(query, origin)) return false;
  if (!FiniteV(dir) || dir.magnitude() <= 1e-6f) {
    Debug::LogError(fmt::format("Physics2D.{}: the direction ({}, {}) from ({}, {}) has no length; nothing is reported",
                                query, dir.x, dir.y, origin.x, origin.y));
    return false;
  }
  // Only NaN is refused. Infinity is clamped to MaxCastDistance and a negative distance to 0.
  if (std::isnan(distance)) {
    Debug::LogError(fmt::format("Physics2D.{}: the distance from ({}, {}) is not a number; nothing is reported", query,
                                origin.x, origin.y));
    return false;
  }
  dir = dir * (1.0f / dir.magnitude());
  distance = Mathf::Clamp(distance, 0.0f, Physics2D::MaxCastDistance);
  return true;
}

bool CheckRadius(const char* query, float radius) {
  if (std::isfinite(radius) && radius >= 0.0f) return true;
  Debug::LogError(
      fmt::format("Physics2D.{}: the radius {} must be a number of at least 0; nothing is reported", query, radius));
  return false;
}

bool LayerOk(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

Vector2 Physics2D::gravity() { return S().gravity; }
void Physics2D::set_gravity(Vector2 g) {
  if (!FiniteV(g)) {
    Debug::LogError(fmt::format("Physics2D.gravity ({}, {}) is not a number; kept", g.x, g.y));
    return;
  }
  S().gravity = g;
}
bool Physics2D::queriesHitTriggers() { return S().hitTriggers; }
void Physics2D::set_queriesHitTriggers(bool v) { S().hitTriggers = v; }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!LayerOk(a) || !LayerOk(b)) {
    Debug::LogError(fmt::format("Physics2D.IgnoreLayerCollision: layers {} and {} must be 0..31", a, b));
    return;
  }
  // Both rows are written so the matrix stays symmetric and the argument order does not matter.
  // Ignoring 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
  auto& m = S().matrix;
  if (ignore) {
    m[static_cast<size_t>(a)] &= ~(1u << b);
    m[static_cast<size_t>(b)] &= ~(1u << a);
  } else {
    m[static_cast<size_t>(a)] |= 1u << b;
    m[static_cast<size_t>(b)] |= 1u << a;
  }
  // Has to follow the writes, so that the worlds filter against the new matrix.
  PhysicsWorld::RefilterAll();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
  // An invalid layer reads as not ignored, without a logged error.
  if (!LayerOk(a) || !LayerOk(b)) return false;
  return ((S().matrix[static_cast<size_t>(a)] >> b) & 1u) == 0;
}

int Physics2D::GetLayerCollisionMask(int layer) {
  if (!LayerOk(layer)) return 0;
  // The 32 bits are returned as a signed int, so a layer that collides with everything gives -1.
  return static_cast<int>(S().matrix[static_cast<size_t>(layer)]);
}

void Physics2D::ResetSettings() {
  // Replaces gravity, the trigger flag and the whole matrix together, which is why the refilter
  // follows.
  S() = Settings();
  PhysicsWorld::RefilterAll();
}

void Physics2D::SyncTransforms() { PhysicsWorld::SyncAll(); }

void Physics2D::Simulate(float dt) {
  if (!std::isfinite(dt) || dt <= 0.0f) {
    Debug::LogError(fmt::format("Physics2D.Simulate: a step of {} s is not a positive number", dt));
    return;
  }
  // Steps the active world only; without one the call does nothing.
  if (PhysicsWorld* w = PhysicsWorld::Active()) w->Step(dt);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int mask) {
  // The parameters are copies, so normalising them leaves the caller's values alone.
  if (!CheckCast("Raycast", origin, direction, distance)) return {};
  PhysicsWorld* w = PhysicsWorld::Active();
  return w ? w->Raycast(origin, direction, distance, mask) : RaycastHit2D{};
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int mask) {
  if (!CheckCast("RaycastAll", origin, direction, distance)) return {};
  PhysicsWorld* w = PhysicsWorld::Active();
  return w ? w->RaycastAll(origin, direction, distance, mask) : std::vector<RaycastHit2D>{};
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int mask) {
  // The radius is checked first and `||` stops there, so a call with several bad arguments logs a
  // single error.
  if (!CheckRadius("CircleCast", radius) || !CheckCast("CircleCast", origin, direction, distance)) return {};
  PhysicsWorld* w = PhysicsWorld::Active();
  if (!w) return {};
  auto hits = w->CircleCastAll(origin, radius, direction, distance, mask);
  // Takes the front of the full list, so which hit is reported rests on the order CircleCastAll
  // returns.
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                                                   int mask) {
  if (!CheckRadius("CircleCastAll", radius) || !CheckCast("CircleCastAll", origin, direction, distance)) return {};
  PhysicsWorld* w = PhysicsWorld::Active();
  return w ? w->CircleCastAll(origin, radius, direction, distance, mask) : std::vector<RaycastHit2D>{};
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int mask) {
  if (!CheckPoint("OverlapCircle", point) || !CheckRadius("OverlapCircle", radius)) return nullptr;
  PhysicsWorld* w = PhysicsWorld::Active();
  if (!w) return nullptr;
  auto all = w->OverlapCircleAll(point, radius, mask);
  // As with CircleCast, the world's order decides which collider is reported when several overlap.
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int mask) {
  if (!CheckPoint("OverlapCircleAll", point) || !CheckRadius("OverlapCircleAll", radius)) return {};
  PhysicsWorld* w = PhysicsWorld::Active();
  return w ? w->OverlapCircleAll(point, radius, mask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int mask) {
  if (!CheckPoint("OverlapPoint", point)) return nullptr;
  PhysicsWorld* w = PhysicsWorld::Active();
  // Null stands both for no active world and for nothing found at the point.
  return w ? w->OverlapPoint(point, mask) : nullptr;
}

}  // namespace engine
