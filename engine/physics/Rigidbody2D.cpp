/*
 * Keeps a 2D body's settings and passes them on to its Box2D body while sim_ exists. Enabling adds
 * the body to its scene's PhysicsWorld; disabling or destroying takes it out. Setters check and
 * store a value before forwarding it, so it also holds for a body that is not simulated. Velocity
 * and pose are read from the live body if there is one, else from the stored field or the
 * transform. Angles are degrees here and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
  // The world lists bodies by raw pointer, so one destroyed while still simulated has to be taken
  // out here.
  if (sim_ && sim_->world) sim_->world->RemoveBody(this);
}

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
  // Position and rotation are not listed, since they come from the transform.
  t.Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::set_bodyType)
      .Property("mass", &Rigidbody2D::mass, &Rigidbody2D::set_mass)
      .Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::set_gravityScale)
      .Property("drag", &Rigidbody2D::drag, &Rigidbody2D::set_drag)
      .Property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::set_angularDrag)
      .Property("freezeRotation", &Rigidbody2D::freezeRotation, &Rigidbody2D::set_freezeRotation)
      .Property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::set_velocity)
      .Property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::set_angularVelocity);
}

void Rigidbody2D::OnEnable() {
  if (Scene* s = gameObject()->scene()) PhysicsWorld::For(s).AddBody(this);
}

void Rigidbody2D::OnDisable() {
  if (sim_ && sim_->world) sim_->world->RemoveBody(this);
}

std::string Rigidbody2D::Describe() const {
  return fmt::format("Rigidbody2D on '{}'", gameObject() ? gameObject()->name : std::string("?"));
}

// Infinities are refused as well as NaN, and the caller then returns with its old value intact.
bool Rigidbody2D::Finite(Vector2 v, const char* what) const {
  if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
  Debug::LogError(fmt::format("{}: {} ({}, {}) is not a number; ignored", Describe(), what, v.x, v.y));
  return false;
}

bool Rigidbody2D::Finite(float v, const char* what) const {
  if (std::isfinite(v)) return true;
  Debug::LogError(fmt::format("{}: {} {} is not a number; ignored", Describe(), what, v));
  return false;
}

void Rigidbody2D::set_bodyType(RigidbodyType2D t) {
  bodyType_ = t;
  if (sim_) sim_->world->ApplySettings(this);
}

void Rigidbody2D::set_mass(float m) {
  // This has to come before the range check: NaN <= 0 is false, so NaN would pass that test and be
  // stored.
  if (!Finite(m, "mass")) return;
  if (m <= 0.0f) {
    Debug::LogError(fmt::format("{}: mass {} must be above 0; kept {}", Describe(), m, mass_));
    return;
  }
  mass_ = m;
  if (sim_) sim_->world->ApplySettings(this);
}

void Rigidbody2D::set_gravityScale(float g) {
  if (!Finite(g, "gravity scale")) return;
  gravityScale_ = g;
  if (sim_) sim_->world->ApplySettings(this);
}

void Rigidbody2D::set_drag(float d) {
  if (!Finite(d, "drag")) return;
  // A negative value becomes 0 without a message, so -2 is stored as 0, whereas a bad mass is
  // refused and logged.
  drag_ = std::max(d, 0.0f);
  if (sim_) sim_->world->ApplySettings(this);
}

void Rigidbody2D::set_angularDrag(float d) {
  if (!Finite(d, "angular drag")) return;
  angularDrag_ = std::max(d, 0.0f);
  if (sim_) sim_->world->ApplySettings(this);
}

void Rigidbody2D::set_freezeRotation(bool f) {
  freezeRotation_ = f;
  if (sim_) sim_->world->ApplySettings(this);
}

Vector2 Rigidbody2D::velocity() const {
  if (!sim_) return velocity_;
  b2Vec2 v = sim_->body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::set_velocity(Vector2 v) {
  if (!Finite(v, "velocity")) return;
  velocity_ = v;
  // Box2D ignores this on a static body, so velocity() then still reads zero although velocity_
  // holds the new value.
  if (sim_) sim_->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
  if (!sim_) return angularVelocity_;
  return sim_->body->GetAngularVelocity() * Mathf::Rad2Deg;
}

void Rigidbody2D::set_angularVelocity(float w) {
  if (!Finite(w, "angular velocity")) return;
  angularVelocity_ = w;
  if (sim_) sim_->body->SetAngularVelocity(w * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
  if (!sim_) {
    Vector3 p = transform()->position();
    return {p.x, p.y};
  }
  b2Vec2 p = sim_->body->GetPosition();
  return {p.x, p.y};
}

void Rigidbody2D::set_position(Vector2 p) {
  if (!Finite(p, "position")) return;
  Transform* t = transform();
  // The transform goes first because SyncBody places the body where the transform is; z is carried
  // over from the old position.
  t->set_position(Vector3(p.x, p.y, t->position().z));
  if (sim_) sim_->world->SyncBody(this);
}

float Rigidbody2D::rotation() const {
  if (!sim_) return transform()->eulerAngles().z;
  // Box2D does not wrap its angle, so a body that keeps spinning can read above 360 or below -360.
  return sim_->body->GetAngle() * Mathf::Rad2Deg;
}

void Rigidbody2D::set_rotation(float degrees) {
  if (!Finite(degrees, "rotation")) return;
  // This replaces the whole rotation, so any tilt about x or y is lost.
  transform()->set_rotation(Quaternion::AngleAxis(degrees, Vector3::forward()));
  if (sim_) sim_->world->SyncBody(this);
}

void Rigidbody2D::MovePosition(Vector2 p) {
  if (!Finite(p, "target position")) return;
  if (!sim_) {
    set_position(p);
    return;
  }
  // Only the target is noted here and the body moves in the next step; a second call before that
  // replaces the first.
  sim_->moveRequested = true;
  sim_->moveTarget = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!Finite(degrees, "target rotation")) return;
  if (!sim_) {
    set_rotation(degrees);
    return;
  }
  sim_->turnRequested = true;
  // The target is kept in radians, so 90 degrees is stored as about 1.571.
  sim_->turnTarget = degrees * Mathf::Deg2Rad;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!Finite(force, "force")) return;
  if (!sim_) {
    Debug::LogWarning(
        fmt::format("{}: a force on a body that is not simulated (disabled or inactive) is lost", Describe()));
    return;
  }
  b2Vec2 f(force.x, force.y);
  // An impulse changes velocity at once, a force over the step: with mass 2, an impulse of 10 adds
  // 5 units/s, while a force of 10 over 0.02 s adds 0.1. Passing true wakes a sleeping body, which
  // would otherwise ignore the call.
  if (mode == ForceMode2D::Impulse)
    sim_->body->ApplyLinearImpulseToCenter(f, true);
  else
    sim_->body->ApplyForceToCenter(f, true);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 point, ForceMode2D mode) {
  if (!Finite(force, "force") || !Finite(point, "force position")) return;
  if (!sim_) {
    Debug::LogWarning(
        fmt::format("{}: a force on a body that is not simulated (disabled or inactive) is lost", Describe()));
    return;
  }
  b2Vec2 f(force.x, force.y), p(point.x, point.y);
  // The point is in world space, and its offset from the centre of mass sets the turn: (0, 10)
  // applied 1 unit to the right gives a counter-clockwise torque of 10.
  if (mode == ForceMode2D::Impulse)
    sim_->body->ApplyLinearImpulse(f, p, true);
  else
    sim_->body->ApplyForce(f, p, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!Finite(torque, "torque")) return;
  if (!sim_) {
    Debug::LogWarning(
        fmt::format("{}: a torque on a body that is not simulated (disabled or inactive) is lost", Describe()));
    return;
  }
  if (mode == ForceMode2D::Impulse)
    sim_->body->ApplyAngularImpulse(torque, true);
  else
    sim_->body->ApplyTorque(torque, true);
}

// A body that is not simulated counts as asleep.
bool Rigidbody2D::IsSleeping() const { return sim_ ? !sim_->body->IsAwake() : true; }

void Rigidbody2D::WakeUp() {
  if (sim_) sim_->body->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Box2D also clears the velocities and pending forces here, so waking the body later does not
  // resume its motion.
  if (sim_) sim_->body->SetAwake(false);
}

}  // namespace engine
