/*
 * Keeps a Box2D world per scene and makes it follow the scene's transforms, bodies and colliders.
 * A component that joins gets a sim record with its Box2D objects and its slot in the world's
 * list; a collider's fixtures hang on its rigidbody's body, or on a static body of its own. Step
 * runs in a fixed order: transforms into Box2D, the solver, moved bodies back to transforms, then
 * trigger events. Transform version numbers tell the sync what changed, so a write-back must
 * record the new one. Trigger pairs live in pairs_ between steps, and queries read the same
 * fixtures through Accept.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// Worlds outlive everything (scenes torn down at exit still take their colliders out).
std::unordered_map<const Scene*, std::unique_ptr<PhysicsWorld>>& Worlds() {
  // Allocated once and never deleted, so no static destructor can remove the map while scenes
  // still use it.
  static auto* w = new std::unordered_map<const Scene*, std::unique_ptr<PhysicsWorld>>();
  return *w;
}

constexpr float kTouch = 1e-4f;  // trigger shapes this close count as overlapping

// Reads back the pointer that BuildFixtures stored in the fixture's user data.
Collider2D* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

struct Pose {
  Vector2 p;
  float angle = 0;  // radians
  bool ok = false;
};

// Flattens a 3D placement to the plane by seeing where the object's right axis points: (0, 1)
// means a quarter turn. An axis pointing straight along z has no direction in the plane and counts
// as angle 0. The angle comes out between -pi and pi, so full turns are not kept.
Pose PoseOf(const Transform* t) {
  Pose pose;
  Vector3 p = t->position();
  Vector3 ex = t->rotation() * Vector3::right();
  pose.p = {p.x, p.y};
  pose.angle = (ex.x == 0 && ex.y == 0) ? 0.0f : std::atan2(ex.y, ex.x);
  pose.ok = Finite(pose.p) && std::isfinite(pose.angle);
  return pose;
}

// Finds the map from the collider's local space to its body's by sending the origin and both unit
// axes through the world and undoing the body's pose. The order is m00, m01, m10, m11, tx, ty, as
// Mapped takes them. A collider at (3, 2) with scale 2, on a body at (1, 2) turned by 90 degrees,
// gives {0, 2, -2, 0, 0, -2}.
Affine2 LocalToBody(const Transform* t, const b2Transform& xf) {
  Vector3 o3 = t->TransformPoint(Vector3::zero());
  Vector3 x3 = t->TransformPoint(Vector3::right()) - o3;
  Vector3 y3 = t->TransformPoint(Vector3::up()) - o3;
  float c = xf.q.c, s = xf.q.s;
  auto inv = [&](float x, float y) { return Vector2(c * x + s * y, -s * x + c * y); };
  Vector2 ax = inv(x3.x, x3.y), ay = inv(y3.x, y3.y), o = inv(o3.x - xf.p.x, o3.y - xf.p.y);
  return {ax.x, ay.x, ax.y, ay.y, o.x, o.y};
}

bool FiniteAffine(const Affine2& a) {
  for (float v : a)
    if (!std::isfinite(v)) return false;
  return true;
}

// The tolerance grows with the entry: 0.0001 around 0, about 0.01 at 100. Rounding while a
// collider rides along with its body must not count as a change, or its fixtures would be rebuilt.
bool SameAffine(const Affine2& a, const Affine2& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 1e-4f * (1.0f + std::fabs(a[i]))) return false;
  return true;
}

bool IsStaticSide(const ColliderSim& s) { return !s.rigidbody || s.rigidbody->bodyType() == RigidbodyType2D::Static; }

b2BodyType ToBox2D(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
  }
  return b2_staticBody;
}

// Contacts between bodies follow the layer matrix; triggers never make Box2D contacts (their
// overlaps are measured after the step, so kinematic and static ones meet as well).
class LayerFilter : public b2ContactFilter {
 public:
  // Box2D keeps an existing contact without asking here again until the fixture is refiltered, so
  // a change of layer or matrix needs Refilter to reach it.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    if (a->IsSensor() || b->IsSensor()) return false;
    Collider2D* ca = ColliderOf(a);
    Collider2D* cb = ColliderOf(b);
    if (!ca || !cb) return false;
    return !Physics2D::GetIgnoreLayerCollision(ca->gameObject()->layer(), cb->gameObject()->layer());
  }
};
// The worlds hold a pointer to this object, so it must outlive their use of it; having no state,
// it can serve them all.
LayerFilter g_filter;

// A polygon piece Box2D accepts without complaint: corners farther apart than its weld distance,
// a hull of at least three corners and a real area.
bool UsablePolygon(const PhysicsShape2D& s, std::vector<b2Vec2>& out) {
  // The same distance under which b2PolygonShape::Set merges corners. Merging them here first
  // shows whether enough corners are left before Box2D sees them.
  const float weld = 0.5f * b2_linearSlop;
  ConvexDecomposition::Outline pts;
  for (int i = 0; i < s.count; ++i) {
    Vector2 v = s.vertices[static_cast<size_t>(i)];
    bool dup = false;
    for (Vector2 q : pts)
      if ((q - v).sqrMagnitude() < weld * weld) dup = true;
    if (!dup) pts.push_back(v);
  }
  if (pts.size() < 3) return false;
  auto hull = ConvexDecomposition::ConvexHull(pts);
  if (hull.size() < 3 || hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  // Nearly collinear corners can still form a hull; a triangle 1 wide and 0.000001 high has an
  // area of 5e-7 and is refused.
  if (0.5f * ConvexDecomposition::SignedArea2(hull) <= 1e-6f) return false;
  for (size_t i = 0; i < hull.size(); ++i)
    if ((hull[i] - hull[(i + 1) % hull.size()]).sqrMagnitude() < weld * weld) return false;
  out.clear();
  for (Vector2 v : hull) out.push_back({v.x, v.y});
  return true;
}

template <class F>
class QueryCallback : public b2QueryCallback {
 public:
  explicit QueryCallback(F& f) : f_(f) {}
  bool ReportFixture(b2Fixture* fixture) override {
    // True asks Box2D to go on to the next candidate, so the functor sees the whole result.
    f_(fixture);
    return true;
  }

 private:
  F& f_;
};

std::string NameOf(const Component* c) { return c->gameObject() ? c->gameObject()->name : std::string("?"); }

}  // namespace

// ------------------------------------------------------------------ worlds

PhysicsWorld::PhysicsWorld(Scene* s) : scene_(s), world_(b2Vec2(0, -9.81f)) {
  // The gravity given to the constructor is only a start value: Step sets the current Physics2D
  // gravity before it runs the solver.
  world_.SetContactFilter(&g_filter);
  world_.SetAllowSleeping(true);
}

// Creates the world on first use, while Active only looks one up and answers null when the scene
// has none.
PhysicsWorld& PhysicsWorld::For(Scene* s) {
  auto& w = Worlds()[s];
  if (!w) w.reset(new PhysicsWorld(s));
  return *w;
}

PhysicsWorld* PhysicsWorld::Active() {
  auto it = Worlds().find(Scene::ActivePtr());
  return it == Worlds().end() ? nullptr : it->second.get();
}

void PhysicsWorld::StepActive(float dt) {
  // Empty worlds of scenes that are gone (or not running) are dropped here, outside any of them.
  Scene* active = Scene::ActivePtr();
  for (auto it = Worlds().begin(); it != Worlds().end();) {
    // The stepping_ test protects a world whose Step is still on the call stack, as when a trigger
    // handler starts another step after the active scene changed.
    if (it->first != active && it->second->empty() && it->second->stepping_ == 0)
      it = Worlds().erase(it);
    else
      ++it;
  }
  if (PhysicsWorld* w = Active()) w->Step(dt);
}

void PhysicsWorld::SyncAll() {
  for (auto& [s, w] : Worlds()) w->SyncTransforms();
}

void PhysicsWorld::RefilterAll() {
  for (auto& [s, w] : Worlds())
    for (Collider2D* c : w->colliders_)
      for (b2Fixture* f : c->sim_->fixtures) f->Refilter();
}

// ------------------------------------------------------------------ bodies

void PhysicsWorld::AddBody(Rigidbody2D* rb) {
  auto sim = std::make_unique<BodySim>();
  sim->world = this;
  // The slot is the index in bodies_, taken before the push, and lets RemoveBody work without a
  // search.
  sim->slot = bodies_.size();
  Pose pose = PoseOf(rb->transform());
  if (!pose.ok) {
    Debug::LogError(
        fmt::format("Rigidbody2D on '{}': its position or rotation is not a number; the body waits "
                    "at the origin until it gets a real one",
                    NameOf(rb)));
    sim->badPose = true;
    pose.p = {0, 0};
    pose.angle = 0;
  }
  b2BodyDef def;
  def.type = ToBox2D(rb->bodyType_);
  def.position.Set(pose.p.x, pose.p.y);
  def.angle = pose.angle;
  def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
  def.angularVelocity = rb->angularVelocity_ * Mathf::Deg2Rad;
  def.linearDamping = rb->drag_;
  def.angularDamping = rb->angularDrag_;
  def.gravityScale = rb->gravityScale_;
  def.fixedRotation = rb->freezeRotation_;
  sim->body = world_.CreateBody(&def);
  // Version 0 for a bad pose makes the next SyncBody see a difference from the transform's version
  // and look again.
  sim->version = sim->badPose ? 0 : rb->transform()->worldVersion();
  sim->writtenPosition = def.position;
  sim->writtenAngle = def.angle;
  // The record must be in place before UpdateMass and Attach, which reach the Box2D body through
  // it.
  rb->sim_ = std::move(sim);
  bodies_.push_back(rb);
  UpdateMass(rb);
  // Colliders of this object and of descendants without a nearer body move over to it.
  for (Collider2D* c : rb->gameObject()->GetComponentsInChildren<Collider2D>(false))
    if (c->sim_ && c->sim_->world == this && c->sim_->rigidbody != rb && c->attachedRigidbody() == rb) {
      Detach(c);
      Attach(c);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
  BodySim* sim = rb->sim_.get();
  if (!sim) return;
  // Keep what the body was doing, in case it comes back.
  b2Vec2 v = sim->body->GetLinearVelocity();
  rb->velocity_ = {v.x, v.y};
  rb->angularVelocity_ = sim->body->GetAngularVelocity() * Mathf::Rad2Deg;
  // Works on a copy because Detach erases from the body's own list.
  std::vector<Collider2D*> moved = sim->colliders;
  for (Collider2D* c : moved) Detach(c);
  world_.DestroyBody(sim->body);
  size_t slot = sim->slot;
  // The last body fills the gap and learns its new slot. This must come before the reset below,
  // since for the last entry the sim being written to is rb's own.
  bodies_[slot] = bodies_.back();
  bodies_[slot]->sim_->slot = slot;
  bodies_.pop_back();
  rb->sim_.reset();
  // Colliders that stay in play find their next body (an ancestor's, or their own static one).
  for (Collider2D* c : moved)
    if (c->sim_) Attach(c);
}

void PhysicsWorld::ApplySettings(Rigidbody2D* rb) {
  b2Body* b = rb->sim_->body;
  if (b->GetType() != ToBox2D(rb->bodyType_)) b->SetType(ToBox2D(rb->bodyType_));
  b->SetLinearDamping(rb->drag_);
  b->SetAngularDamping(rb->angularDrag_);
  b->SetGravityScale(rb->gravityScale_);
  b->SetFixedRotation(rb->freezeRotation_);
  // Comes last because SetType and SetFixedRotation make Box2D recompute the mass from the
  // fixtures, which would replace the configured one.
  UpdateMass(rb);
}

void PhysicsWorld::UpdateMass(Rigidbody2D* rb) {
  b2Body* b = rb->sim_->body;
  if (b->GetType() != b2_dynamicBody) return;
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  if (md.mass > 0.0f) {
    float ratio = rb->mass_ / md.mass;
    md.I *= ratio;
  }
  md.mass = rb->mass_;
  b->SetMassData(&md);
}

// Answers whether the body stands where its transform says. A bad placement is remembered with its
// version, so it is reported once and examined again only after the transform changes.
bool PhysicsWorld::SyncBody(Rigidbody2D* rb) {
  BodySim& sim = *rb->sim_;
  uint64_t v = rb->transform()->worldVersion();
  if (v == sim.version) return !sim.badPose;
  Pose pose = PoseOf(rb->transform());
  if (!pose.ok) {
    if (!sim.badPose)
      Debug::LogError(
          fmt::format("Rigidbody2D on '{}': its position or rotation is not a number; the body stays "
                      "where it was",
                      NameOf(rb)));
    sim.badPose = true;
    sim.version = v;
    return false;
  }
  sim.badPose = false;
  sim.version = v;
  sim.body->SetTransform(b2Vec2(pose.p.x, pose.p.y), pose.angle);
  // Read back from the body, so that the exact comparison in WriteBack finds no movement until the
  // solver makes some.
  sim.writtenPosition = sim.body->GetPosition();
  sim.writtenAngle = sim.body->GetAngle();
  return true;
}

// ------------------------------------------------------------------ colliders

void PhysicsWorld::AddCollider(Collider2D* c) {
  c->sim_ = std::make_unique<ColliderSim>();
  c->sim_->world = this;
  c->sim_->slot = colliders_.size();
  colliders_.push_back(c);
  Attach(c);
}

void PhysicsWorld::RemoveCollider(Collider2D* c, bool deliverExits) {
  if (!c->sim_) return;
  // Fixtures go first, so no query or trigger scan can meet a collider without a sim record. The
  // last collider then takes over the free slot, as in RemoveBody.
  Detach(c);
  size_t slot = c->sim_->slot;
  colliders_[slot] = colliders_.back();
  colliders_[slot]->sim_->slot = slot;
  colliders_.pop_back();
  c->sim_.reset();

  // The partners are collected and the pairs erased before any handler runs, because a handler may
  // remove more colliders and so change pairs_. Refs let the loop below notice partners that were
  // destroyed meanwhile.
  std::vector<Ref<Collider2D>> others;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Collider2D* a = it->second.a.get();
    Collider2D* b = it->second.b.get();
    if (a == c || b == c) {
      others.emplace_back(a == c ? b : a);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  if (!deliverExits || scene_->isClearing()) return;
  // Its own object hears the exit only when the collider alone went (switched off, or destroyed
  // while the object stays); an object that is going away or inactive hears nothing more.
  Ref<Collider2D> self(c);
  for (auto& o : others) {
    if (Collider2D* other = o.get()) Deliver(other, self.get(), TriggerEvent::Exit);
    GameObject* g = self ? self->gameObject() : nullptr;
    // Switched off or being destroyed by itself. When the object is deactivated the collider may
    // still be enabled, which makes this false.
    bool alone = self && (!self->enabled() || self->IsDestroyPending());
    if (alone && o && g && !g->IsDestroyPending() && g->activeInHierarchy())
      Deliver(self.get(), o.get(), TriggerEvent::Exit);
  }
}

void PhysicsWorld::Attach(Collider2D* c) {
  ColliderSim& sim = *c->sim_;
  Rigidbody2D* rb = c->attachedRigidbody();
  if (rb) {
    // The body has to stand at its transform before the fixtures are placed relative to it; with a
    // stale pose LocalToBody would measure a wrong offset.
    SyncBody(rb);
    sim.body = rb->sim_->body;
    sim.ownsBody = false;
    sim.rigidbody = rb;
    rb->sim_->colliders.push_back(c);
  } else {
    Pose pose = PoseOf(c->transform());
    sim.rigidbody = nullptr;
    sim.version = c->transform()->worldVersion();
    if (!pose.ok) {
      if (!sim.badPose)
        Debug::LogError(
            fmt::format("{}: its position or rotation is not a number; it stays out of the simulation "
                        "until it gets a real one",
                        c->Describe()));
      sim.badPose = true;
      // Leaves sim.body null, which marks the collider as waiting: SyncCollider retries while it
      // has no body.
      return;
    }
    sim.badPose = false;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(pose.p.x, pose.p.y);
    def.angle = pose.angle;
    sim.body = world_.CreateBody(&def);
    sim.ownsBody = true;
  }
  BuildFixtures(c);
}

void PhysicsWorld::Detach(Collider2D* c) {
  ColliderSim& sim = *c->sim_;
  // Must happen while the body exists; destroying a body frees its fixtures, and the stored
  // pointers would dangle.
  DestroyFixtures(c);
  if (sim.ownsBody && sim.body) world_.DestroyBody(sim.body);
  if (Rigidbody2D* rb = sim.rigidbody) {
    auto& list = rb->sim_->colliders;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    // Destroying fixtures made Box2D recompute the mass from what is left, so the configured mass
    // is set again.
    UpdateMass(rb);
  }
  sim.body = nullptr;
  sim.ownsBody = false;
  sim.rigidbody = nullptr;
}

void PhysicsWorld::DestroyFixtures(Collider2D* c) {
  ColliderSim& sim = *c->sim_;
  if (sim.body)
    for (b2Fixture* f : sim.fixtures) sim.body->DestroyFixture(f);
  sim.fixtures.clear();
}

void PhysicsWorld::BuildFixtures(Collider2D* c) {
  ColliderSim& sim = *c->sim_;
  DestroyFixtures(c);
  // Recorded before the early returns below, so that a collider with a broken shape is not rebuilt
  // in later steps until something changes.
  sim.version = c->transform()->worldVersion();
  sim.layer = c->gameObject()->layer();
  if (!sim.body) return;
  sim.affine = LocalToBody(c->transform(), sim.body->GetTransform());
  std::vector<PhysicsShape2D> local;
  std::string error;
  if (!c->BuildLocalShapes(local, error)) {
    // The flag keeps the message from repeating while the same fault lasts; RebuildCollider clears
    // it so that a new shape is judged afresh.
    if (!sim.shapeError) Debug::LogError(fmt::format("{}: {}; it has no shape", c->Describe(), error));
    sim.shapeError = true;
    return;
  }
  if (!FiniteAffine(sim.affine)) {
    if (!sim.badPlacement)
      Debug::LogError(fmt::format("{}: its placement is not a number; it has no shape", c->Describe()));
    sim.badPlacement = true;
    return;
  }
  sim.badPlacement = false;
  const Affine2& m = sim.affine;
  int dropped = 0;
  for (const PhysicsShape2D& piece : local) {
    PhysicsShape2D s = piece.Mapped(m[0], m[1], m[2], m[3], m[4], m[5]);
    b2FixtureDef def;
    // The density only shapes the spread of mass between pieces; UpdateMass scales the total to
    // the configured mass.
    def.density = 1.0f;
    def.friction = 0.4f;
    def.restitution = 0.0f;
    def.isSensor = c->isTrigger();
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    if (!s.IsFinite()) {
      ++dropped;
      // Leaves out this piece only; the collider keeps the others.
      continue;
    }
    switch (s.kind) {
      case PhysicsShape2D::Kind::Circle:
        if (!(s.radius > 0.0f)) {
          ++dropped;
          continue;
        }
        circle.m_p.Set(s.center.x, s.center.y);
        circle.m_radius = s.radius;
        def.shape = &circle;
        break;
      case PhysicsShape2D::Kind::Polygon: {
        std::vector<b2Vec2> pts;
        // Checked beforehand because b2PolygonShape::Set asserts on degenerate input instead of
        // reporting it.
        if (!UsablePolygon(s, pts)) {
          ++dropped;
          continue;
        }
        polygon.Set(pts.data(), static_cast<int32>(pts.size()));
        def.shape = &polygon;
        break;
      }
      case PhysicsShape2D::Kind::Segment:
        if ((s.vertices[1] - s.vertices[0]).magnitude() <= b2_linearSlop) {
          ++dropped;
          continue;
        }
        edge.SetTwoSided(b2Vec2(s.vertices[0].x, s.vertices[0].y), b2Vec2(s.vertices[1].x, s.vertices[1].y));
        def.shape = &edge;
        break;
    }
    // CreateFixture copies the shape, so the local circle, polygon and edge may go out of scope.
    sim.fixtures.push_back(sim.body->CreateFixture(&def));
  }
  if (!sim.shapeError) {
    if (sim.fixtures.empty())
      Debug::LogError(
          fmt::format("{}: its shape is too small to simulate at this scale; it has no shape", c->Describe()));
    else if (dropped > 0)
      Debug::LogWarning(fmt::format("{}: {} piece(s) too thin to simulate were left out", c->Describe(), dropped));
  }
  // Stays set while pieces are missing, so rebuilding at a changing scale does not log again at
  // every change.
  sim.shapeError = sim.fixtures.empty() || dropped > 0;
  if (sim.rigidbody) UpdateMass(sim.rigidbody);
}

void PhysicsWorld::RebuildCollider(Collider2D* c) {
  if (!c->sim_) return;
  c->sim_->shapeError = false;
  // Without a body there is nothing to build on, so the collider goes through the whole attachment
  // again.
  if (!c->sim_->body) {
    Detach(c);
    Attach(c);
    return;
  }
  BuildFixtures(c);
}

// Flips the existing fixtures instead of rebuilding them. UpdateTriggers reads isTrigger itself,
// so its pairs follow at the end of the next step.
void PhysicsWorld::ApplyTrigger(Collider2D* c) {
  if (!c->sim_) return;
  for (b2Fixture* f : c->sim_->fixtures) f->SetSensor(c->isTrigger());
}

void PhysicsWorld::SyncCollider(Collider2D* c) {
  ColliderSim& sim = *c->sim_;
  int layer = c->gameObject()->layer();
  // Checked before the version test, which would return early for a collider that changed its
  // layer without moving.
  if (layer != sim.layer) {
    sim.layer = layer;
    for (b2Fixture* f : sim.fixtures) f->Refilter();
  }
  Transform* t = c->transform();
  uint64_t v = t->worldVersion();
  if (v == sim.version && sim.body) return;
  if (c->attachedRigidbody() != sim.rigidbody || !sim.body) {  // reparented, or waiting for a real placement
    Detach(c);
    Attach(c);
    return;
  }
  if (sim.ownsBody) {
    sim.version = v;
    Pose pose = PoseOf(t);
    if (!pose.ok) {
      if (!sim.badPose)
        Debug::LogError(
            fmt::format("{}: its position or rotation is not a number; it stays where it was", c->Describe()));
      sim.badPose = true;
      return;
    }
    sim.badPose = false;
    // The static body takes over position and rotation, so what can still differ in the comparison
    // below is scale or skew.
    sim.body->SetTransform(b2Vec2(pose.p.x, pose.p.y), pose.angle);
  } else if (sim.rigidbody->sim_->badPose) {
    return;  // waits with its body (which reported the bad placement) and looks again once it moves
  }
  sim.version = v;
  Affine2 now = LocalToBody(t, sim.body->GetTransform());
  // Compares with the map the fixtures were built with, not with last step's, so many tiny changes
  // still add up to a rebuild.
  if (!SameAffine(now, sim.affine)) BuildFixtures(c);
}

void PhysicsWorld::SyncTransforms() {
  // Bodies go first because SyncCollider measures colliders against their body's current pose.
  for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i]);
  for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(colliders_[i]);
}

// ------------------------------------------------------------------ the step

void PhysicsWorld::Step(float dt) {
  // Written this way round so that NaN is refused together with zero and negative steps;
  // write-back and trigger events are skipped too.
  if (!(dt > 0.0f)) return;
  ++stepping_;
  SyncTransforms();
  for (Rigidbody2D* rb : bodies_) {
    BodySim& s = *rb->sim_;
    // Kept because a requested move or turn borrows the velocity for one step.
    s.savedVelocity = s.body->GetLinearVelocity();
    s.savedAngularVelocity = s.body->GetAngularVelocity();
    if (s.moveRequested) {
      b2Vec2 p = s.body->GetPosition();
      b2Vec2 d(s.moveTarget.x - p.x, s.moveTarget.y - p.y);
      // Box2D moves a body at most b2_maxTranslation per step; a longer move is a jump.
      if (d.Length() >= 0.95f * b2_maxTranslation) {
        s.body->SetTransform(b2Vec2(s.moveTarget.x, s.moveTarget.y), s.body->GetAngle());
        s.moveRequested = false;
      } else {
        // The speed that covers the gap in this step: 0.5 units in 0.02 s needs 25 units/s.
        s.body->SetLinearVelocity(b2Vec2(d.x / dt, d.y / dt));
      }
    }
    if (s.turnRequested) s.body->SetAngularVelocity((s.turnTarget - s.body->GetAngle()) / dt);
  }
  Vector2 g = Physics2D::gravity();
  world_.SetGravity(b2Vec2(g.x, g.y));
  world_.Step(dt, 8, 3);
  for (Rigidbody2D* rb : bodies_) {
    BodySim& s = *rb->sim_;
    // Puts back the earlier velocity, so the move leaves no speed behind. A jump cleared its
    // request above and keeps whatever velocity the solver produced.
    if (s.moveRequested) s.body->SetLinearVelocity(s.savedVelocity);
    if (s.turnRequested) s.body->SetAngularVelocity(s.savedAngularVelocity);
    s.moveRequested = s.turnRequested = false;
  }
  WriteBack();
  // Runs after the write-back, so handlers see transforms that already match the bodies.
  UpdateTriggers();
  --stepping_;
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody2D* rb : bodies_) {
    BodySim& s = *rb->sim_;
    // A body with a bad placement stands at a substitute pose, which must not be written over the
    // object's transform.
    if (s.body->GetType() == b2_staticBody || s.badPose) continue;
    b2Vec2 p = s.body->GetPosition();
    float a = s.body->GetAngle();
    // Exact comparison is right here: writtenPosition was copied from the body itself, and a
    // resting body keeps the same bits.
    bool moved = p.x != s.writtenPosition.x || p.y != s.writtenPosition.y;
    bool turned = a != s.writtenAngle;
    if (!moved && !turned) continue;
    Transform* t = rb->transform();
    // The plane has no z, so the object's own depth is carried over.
    if (moved) t->set_position(Vector3(p.x, p.y, t->position().z));
    // Replaces the whole rotation by a turn about z; any tilt out of the plane is lost once the
    // body turns.
    if (turned) t->set_rotation(Quaternion::AngleAxis(a * Mathf::Rad2Deg, Vector3::forward()));
    s.writtenPosition = p;
    s.writtenAngle = a;
    // Records the version this write produced. Otherwise the next SyncBody would take it for a
    // move made by code and place the body again, folding its angle back into one turn.
    s.version = t->worldVersion();
  }
}

// ------------------------------------------------------------------ triggers

bool PhysicsWorld::Eligible(const Collider2D* a, const Collider2D* b) const {
  const ColliderSim& sa = *a->sim_;
  const ColliderSim& sb = *b->sim_;
  if (sa.body == sb.body) return false;
  if (IsStaticSide(sa) && IsStaticSide(sb)) return false;
  return !Physics2D::GetIgnoreLayerCollision(a->gameObject()->layer(), b->gameObject()->layer());
}

namespace {
bool FixturesOverlap(const b2Fixture* fa, const b2Fixture* fb) {
  b2DistanceInput in;
  in.proxyA.Set(fa->GetShape(), 0);
  in.proxyB.Set(fb->GetShape(), 0);
  // Only a circle's radius is part of its outline; for polygons and edges it is the skin that is
  // dropped here. Two circles of radius 0.5 whose centres are 1 apart give 1 < 0.5 + 0.5 + 0.0001,
  // so touching counts.
  float ra = fa->GetType() == b2Shape::e_circle ? in.proxyA.m_radius : 0.0f;
  float rb = fb->GetType() == b2Shape::e_circle ? in.proxyB.m_radius : 0.0f;
  in.proxyA.m_radius = 0.0f;  // measure the true outlines, not Box2D's contact skin
  in.proxyB.m_radius = 0.0f;
  in.transformA = fa->GetBody()->GetTransform();
  in.transformB = fb->GetBody()->GetTransform();
  in.useRadii = false;
  b2SimplexCache cache;
  // Starts b2Distance without a remembered simplex; the cache would otherwise be read
  // uninitialised.
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  return out.distance < ra + rb + kTouch;
}
}  // namespace

// Measures the overlapping pairs afresh and compares them with pairs_: new ones enter, known ones
// stay, missing ones exit. No handler runs during the scan; events are gathered first, because
// handlers may add or remove colliders and pairs.
void PhysicsWorld::UpdateTriggers() {
  std::vector<PairKey> current;
  std::map<PairKey, Pair> found;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* c = colliders_[i];
    if (!c->isTrigger()) continue;
    for (b2Fixture* fa : c->sim_->fixtures) {
      auto visit = [&](b2Fixture* fb) {
        Collider2D* o = ColliderOf(fb);
        if (!o || o == c || !o->sim_) return;
        // The smaller id goes first, so two triggers that find each other from both sides share a
        // single key.
        PairKey key = c->GetInstanceID() < o->GetInstanceID() ? PairKey{c->GetInstanceID(), o->GetInstanceID()}
                                                              : PairKey{o->GetInstanceID(), c->GetInstanceID()};
        // One overlapping pair of pieces settles the matter for the colliders; the exact distance
        // test, the dearest one, comes last.
        if (found.count(key) || !Eligible(c, o) || !FixturesOverlap(fa, fb)) return;
        Collider2D* first = c->GetInstanceID() < o->GetInstanceID() ? c : o;
        Collider2D* second = first == c ? o : c;
        found.emplace(key, Pair{first, second});
      };
      QueryCallback<decltype(visit)> cb(visit);
      world_.QueryAABB(&cb, fa->GetAABB(0));
    }
  }
  struct Event {
    PairKey key;
    Pair pair;
    TriggerEvent kind;
  };
  std::vector<Event> events;
  for (auto& [key, pair] : found)
    events.push_back({key, pair, pairs_.count(key) ? TriggerEvent::Stay : TriggerEvent::Enter});
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (found.count(it->first)) {
      ++it;
      continue;
    }
    // Leaves pairs_ before delivery, so RemoveCollider cannot send a second exit if a handler
    // switches one of them off.
    events.push_back({it->first, it->second, TriggerEvent::Exit});
    it = pairs_.erase(it);
  }
  // Sorting by instance ids makes the delivery order independent of how Box2D's tree returned the
  // candidates.
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
  for (Event& e : events) {
    Collider2D* a = e.pair.a.get();
    Collider2D* b = e.pair.b.get();
    if (!a || !b) continue;
    // A handler may have switched either collider off: a contact not yet entered is dropped, one
    // already entered has had its exit.
    if (e.kind == TriggerEvent::Enter) {
      if (!a->sim_ || !b->sim_) continue;
      // Stored before the handlers run, so that RemoveCollider finds the pair and sends its exit
      // if a handler switches a collider off.
      pairs_.emplace(e.key, e.pair);
    } else if (e.kind == TriggerEvent::Stay && !pairs_.count(e.key)) {
      continue;
    }
    Deliver(a, b, e.kind);
    // The first side's handler may have ended the contact; the other side then must not hear of an
    // enter or stay after its exit.
    if (e.kind != TriggerEvent::Exit && !pairs_.count(e.key)) continue;
    // Fetches both again, since the first delivery may have destroyed either one.
    if ((a = e.pair.a.get()) && (b = e.pair.b.get())) Deliver(b, a, e.kind);
  }
}

void PhysicsWorld::Deliver(Collider2D* self, Collider2D* other, TriggerEvent e) {
  GameObject* g = self->gameObject();
  // A snapshot of handles: handlers may add or destroy components, which would upset a loop over
  // the live list.
  std::vector<Ref<Component>> targets;
  for (auto& comp : g->components()) targets.emplace_back(comp.get());
  if (Rigidbody2D* rb = self->attachedRigidbody(); rb && rb->gameObject() != g)
    for (auto& comp : rb->gameObject()->components()) targets.emplace_back(comp.get());
  Ref<Collider2D> otherRef(other);
  for (auto& r : targets) {
    Component* comp = r.get();
    if (!comp || comp->IsDestroyPending()) continue;
    // Looked up anew for each target, because an earlier handler may have destroyed the other
    // collider; the remaining ones then hear nothing.
    Collider2D* o = otherRef.get();
    if (!o) return;
    switch (e) {
      case TriggerEvent::Enter:
        Component::SafeCall(comp, "OnTriggerEnter2D", [&] { comp->OnTriggerEnter2D(o); });
        break;
      case TriggerEvent::Stay:
        Component::SafeCall(comp, "OnTriggerStay2D", [&] { comp->OnTriggerStay2D(o); });
        break;
      case TriggerEvent::Exit:
        Component::SafeCall(comp, "OnTriggerExit2D", [&] { comp->OnTriggerExit2D(o); });
        break;
    }
  }
}

// ------------------------------------------------------------------ queries

PhysicsShape2D PhysicsWorld::WorldShape(const b2Fixture* f) {
  const b2Transform& xf = f->GetBody()->GetTransform();
  auto w = [&](const b2Vec2& v) {
    b2Vec2 p = b2Mul(xf, v);
    return Vector2(p.x, p.y);
  };
  switch (f->GetType()) {
    case b2Shape::e_circle: {
      auto* s = static_cast<const b2CircleShape*>(f->GetShape());
      return PhysicsShape2D::Circle(w(s->m_p), s->m_radius);
    }
    case b2Shape::e_polygon: {
      auto* s = static_cast<const b2PolygonShape*>(f->GetShape());
      Vector2 pts[b2_maxPolygonVertices];
      for (int i = 0; i < s->m_count; ++i) pts[i] = w(s->m_vertices[i]);
      return PhysicsShape2D::Polygon(pts, s->m_count);
    }
    case b2Shape::e_edge: {
      auto* s = static_cast<const b2EdgeShape*>(f->GetShape());
      return PhysicsShape2D::Segment(w(s->m_vertex1), w(s->m_vertex2));
    }
    default:
      break;
  }
  return PhysicsShape2D::Circle(w(b2Vec2(0, 0)), 0);
}

template <class F>
void PhysicsWorld::Query(Vector2 lo, Vector2 hi, F&& fn) {
  // Box2D compares bounding boxes only, so fn gets candidates and has to test the real shape
  // itself.
  b2AABB box;
  box.lowerBound.Set(lo.x, lo.y);
  box.upperBound.Set(hi.x, hi.y);
  QueryCallback<std::remove_reference_t<F>> cb(fn);
  world_.QueryAABB(&cb, box);
}

Collider2D* PhysicsWorld::Accept(const b2Fixture* f, int mask) const {
  Collider2D* c = ColliderOf(f);
  if (!c || !c->sim_) return nullptr;
  if (c->isTrigger() && !Physics2D::queriesHitTriggers()) return nullptr;
  int layer = c->gameObject()->layer();
  // The cast to unsigned makes the shift fill with zeros for negative masks. The default mask ~4
  // has bit 2 clear, so a collider on layer 2 is refused.
  if (((static_cast<uint32_t>(mask) >> layer) & 1u) == 0) return nullptr;
  return c;
}

// Hits are gathered with plain pointers (the query runs no game code) and handed out as handles.
struct PhysicsWorld::RawHit {
  Collider2D* collider = nullptr;
  Vector2 point{}, normal{}, centroid{};
  float distance = 0, fraction = 0;
};

namespace {
using RawHit = PhysicsWorld::RawHit;

bool Nearer(const RawHit& a, const RawHit& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  // Ids break ties, which keeps the order of equally distant hits repeatable.
  return a.collider->GetInstanceID() < b.collider->GetInstanceID();
}

// One hit per collider: the nearest of its pieces.
void Keep(std::vector<RawHit>& hits, const RawHit& h) {
  for (auto& x : hits)
    if (x.collider == h.collider) {
      if (h.distance < x.distance) x = h;
      return;
    }
  hits.push_back(h);
}

RaycastHit2D ToHit(const RawHit& r) {
  RaycastHit2D h;
  h.collider = r.collider;
  h.point = r.point;
  h.normal = r.normal;
  h.centroid = r.centroid;
  h.distance = r.distance;
  h.fraction = r.fraction;
  return h;
}

std::vector<RaycastHit2D> ToHits(std::vector<RawHit>& raw) {
  std::sort(raw.begin(), raw.end(), Nearer);
  std::vector<RaycastHit2D> out;
  out.reserve(raw.size());
  for (const RawHit& r : raw) out.push_back(ToHit(r));
  return out;
}

class RayCallback : public b2RayCastCallback {
 public:
  RayCallback(const PhysicsWorld& w, int mask, bool closest, float distance, std::vector<RawHit>& out)
      : w_(w), mask_(mask), closest_(closest), distance_(distance), out_(out) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = w_.AcceptForQuery(f, mask_);
    if (!c) return -1.0f;  // not ours: the ray goes on as if it were not there
    RawHit h{c, {point.x, point.y}, {normal.x, normal.y}, {point.x, point.y}, fraction * distance_, fraction};
    if (closest_) {
      // Box2D reports fixtures in no particular order, so a later report is not taken as nearer
      // without comparing.
      if (!best.collider || h.distance < best.distance) best = h;
      return fraction;  // only nearer ones from here on
    }
    // A collider made of several pieces is reported once per piece; Keep leaves it one hit.
    Keep(out_, h);
    return 1.0f;
  }
  RawHit best;

 private:
  const PhysicsWorld& w_;
  int mask_;
  bool closest_;
  float distance_;
  std::vector<RawHit>& out_;
};
}  // namespace

// Gives RayCallback, which is not a member of the world, the same filter the other queries use.
Collider2D* PhysicsWorld::AcceptForQuery(const b2Fixture* f, int mask) const { return Accept(f, mask); }

void PhysicsWorld::RayHits(Vector2 origin, Vector2 dir, float distance, int mask, bool closest,
                           std::vector<RawHit>& out) {
  out.clear();
  // Colliders the ray starts in: distance 0, facing back along the ray.
  const Vector2 eps(1e-4f, 1e-4f);
  const b2Vec2 o(origin.x, origin.y);
  // Needed as a separate pass because Box2D's ray cast reports no hit on a circle or polygon it
  // starts inside.
  Query(origin - eps, origin + eps, [&](b2Fixture* f) {
    Collider2D* c = Accept(f, mask);
    if (c && f->TestPoint(o)) Keep(out, RawHit{c, origin, -dir, origin, 0, 0});
  });
  if (closest && !out.empty()) {
    // Nothing can be nearer than 0, so the ray itself is not cast; the smallest id wins among the
    // colliders around the origin.
    std::sort(out.begin(), out.end(), Nearer);
    out.resize(1);
    return;
  }
  if (distance <= 1e-6f) return;  // Box2D refuses a ray without length
  // When all hits are wanted, out already holds the colliders at distance 0, and Keep does not let
  // a farther piece replace them.
  RayCallback cb(*this, mask, closest, distance, out);
  Vector2 end = origin + dir * distance;
  world_.RayCast(&cb, o, b2Vec2(end.x, end.y));
  if (closest && cb.best.collider) out.push_back(cb.best);
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 dir, float distance, int mask) {
  std::vector<RawHit> hits;
  RayHits(origin, dir, distance, mask, true, hits);
  return hits.empty() ? RaycastHit2D{} : ToHit(hits.front());
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vector2 origin, Vector2 dir, float distance, int mask) {
  std::vector<RawHit> hits;
  RayHits(origin, dir, distance, mask, false, hits);
  return ToHits(hits);
}

std::vector<RaycastHit2D> PhysicsWorld::CircleCastAll(Vector2 origin, float radius, Vector2 dir, float distance,
                                                      int mask) {
  std::vector<RawHit> hits;
  Vector2 end = origin + dir * distance;
  // The box around the whole sweep: radius 1 from (0, 0) along (1, 0) for 5 units spans (-1, -1)
  // to (6, 1). A long diagonal cast therefore meets many candidates, which Sweep sorts out.
  Vector2 lo(std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius);
  Vector2 hi(std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius);
  Query(lo, hi, [&](b2Fixture* f) {
    Collider2D* c = Accept(f, mask);
    if (!c) return;
    PhysicsShape2D s = WorldShape(f);
    // Has to come before Sweep, which answers false when the circle touches the shape from the
    // start.
    if (s.Distance(origin) <= radius) {
      Keep(hits, RawHit{c, s.ClosestPoint(origin), -dir, origin, 0, 0});
      return;
    }
    float t;
    Vector2 n, p;
    if (!s.Sweep(origin, dir, radius, distance, t, n, p)) return;
    // The centroid is the circle's centre at the touch, t units along dir; the guard avoids
    // dividing by a cast of length 0.
    Keep(hits, RawHit{c, p, n, origin + dir * t, t, distance > 0 ? t / distance : 0.0f});
  });
  return ToHits(hits);
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vector2 p, float radius, int mask) {
  std::vector<std::pair<float, Collider2D*>> found;
  Vector2 r(radius, radius);
  Query(p - r, p + r, [&](b2Fixture* f) {
    Collider2D* c = Accept(f, mask);
    if (!c) return;
    float d = WorldShape(f).Distance(p);
    if (d > radius) return;
    for (auto& x : found)
      if (x.second == c) {
        // Another piece of a known collider only lowers its distance, so the collider is listed
        // once, at its nearest piece.
        x.first = std::min(x.first, d);
        return;
      }
    found.push_back({d, c});
  });
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->GetInstanceID() < b.second->GetInstanceID();
  });
  std::vector<Collider2D*> out;
  out.reserve(found.size());
  for (auto& x : found) out.push_back(x.second);
  return out;
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 p, int mask) {
  Collider2D* best = nullptr;
  const Vector2 eps(1e-4f, 1e-4f);
  Query(p - eps, p + eps, [&](b2Fixture* f) {
    Collider2D* c = Accept(f, mask);
    // Several colliders may contain the point; the smallest instance id wins, whatever order the
    // tree reports them in.
    if (c && f->TestPoint(b2Vec2(p.x, p.y)) && (!best || c->GetInstanceID() < best->GetInstanceID())) best = c;
  });
  return best;
}

}  // namespace engine
