/*
 * Ties a collider component to the physics world of its scene. OnEnable registers it there, and
 * while sim_ is set the setters hand their changes to that world and the queries read the fixtures
 * it holds. Without sim_ the setters just store the value, to be used once the collider is
 * registered, and the queries give fixed fallback answers.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
  // Normally OnDisable has taken it out already; this covers a collider freed without one.
  if (sim_ && sim_->world) sim_->world->RemoveCollider(this, false);
}

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
  t.Property("isTrigger", &Collider2D::isTrigger, &Collider2D::set_isTrigger)
      .Property("offset", &Collider2D::offset, &Collider2D::set_offset);
}

void Collider2D::OnEnable() {
  if (Scene* s = gameObject()->scene()) PhysicsWorld::For(s).AddCollider(this);
}

void Collider2D::OnDisable() {
  if (sim_ && sim_->world) sim_->world->RemoveCollider(this, true);
}

void Collider2D::set_isTrigger(bool value) {
  if (value == isTrigger_) return;
  isTrigger_ = value;
  if (sim_) sim_->world->ApplyTrigger(this);
}

void Collider2D::set_offset(Vector2 value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
    Debug::LogError(fmt::format("{}: offset ({}, {}) is not a number; kept ({}, {})", Describe(), value.x, value.y,
                                offset_.x, offset_.y));
    return;
  }
  offset_ = value;
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  if (sim_) sim_->world->RebuildCollider(this);
}

std::string Collider2D::Describe() const {
  std::string type = TypeName().empty() ? std::string("Collider2D") : TypeName();
  return fmt::format("{} on '{}'", type, gameObject() ? gameObject()->name : std::string("?"));
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (!gameObject()) return nullptr;
  // The walk starts at the collider's own object, so a body there wins over an ancestor's. Bodies
  // that are not simulated are passed over and the search goes on upward.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody2D>(); rb && rb->isSimulated()) return rb;
  return nullptr;
}

// sim_ alone is not enough: a registered collider may hold no fixtures.
bool Collider2D::isSimulated() const { return sim_ && !sim_->fixtures.empty(); }

std::vector<PhysicsShape2D> Collider2D::GetWorldShapes() const {
  std::vector<PhysicsShape2D> out;
  if (!sim_) return out;
  for (b2Fixture* f : sim_->fixtures) out.push_back(PhysicsWorld::WorldShape(f));
  return out;
}

Vector2 Collider2D::ClosestPoint(Vector2 p) const {
  if (!sim_ || sim_->fixtures.empty()) return p;
  Vector2 best = p;
  float bestD = std::numeric_limits<float>::infinity();
  for (b2Fixture* f : sim_->fixtures) {
    PhysicsShape2D s = PhysicsWorld::WorldShape(f);
    Vector2 c = s.ClosestPoint(p);
    float d = (c - p).sqrMagnitude();
    if (d < bestD) {
      bestD = d;
      best = c;
      // Inside or touching this piece; no other piece can be nearer, so the rest are skipped.
      if (d == 0.0f) break;
    }
  }
  return best;
}

float Collider2D::Distance(Vector2 p) const {
  // Tested here because ClosestPoint answers `p` itself without fixtures, which would give 0 and
  // read as inside.
  if (!sim_ || sim_->fixtures.empty()) return std::numeric_limits<float>::infinity();
  return (ClosestPoint(p) - p).magnitude();
}

bool Collider2D::OverlapPoint(Vector2 p) const {
  if (!sim_) return false;
  for (b2Fixture* f : sim_->fixtures)
    if (f->TestPoint(b2Vec2(p.x, p.y))) return true;
  return false;
}

Rect Collider2D::bounds() const {
  if (!sim_ || sim_->fixtures.empty()) {
    Vector3 p = transform()->position();
    return Rect{p.x, p.y, 0, 0};
  }
  Vector2 lo, hi;
  bool first = true;
  for (b2Fixture* f : sim_->fixtures) {
    Vector2 a, b;
    PhysicsWorld::WorldShape(f).Bounds(a, b);
    // The first piece seeds the box. Pieces spanning (0, 0)-(1, 1) and (2, -1)-(3, 0) end as lo
    // (0, -1) and hi (3, 1), a rect 3 wide and 2 high.
    if (first) {
      lo = a;
      hi = b;
      first = false;
    } else {
      lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
      hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
    }
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
