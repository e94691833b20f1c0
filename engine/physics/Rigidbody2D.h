#pragma once
// A 2D body: dynamic (moved by forces and contacts), kinematic (moved by code or its velocity,
// pushes dynamic bodies, is not pushed) or static. Its colliders are those on its object and on
// descendants that have no nearer Rigidbody2D. Position and rotation stay in step with the
// object's transform: a transform changed by code moves the body before the next step, and the
// step writes moved bodies back to x, y and the rotation about z (z is kept).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

struct BodySim;

class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void set_bodyType(RigidbodyType2D t);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void set_isKinematic(bool k) { set_bodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
  /// Mass in kilograms for a dynamic body (the colliders' areas only place the centre and inertia).
  float mass() const { return mass_; }
  void set_mass(float m);
  /// Multiplies Physics2D::gravity for this body.
  float gravityScale() const { return gravityScale_; }
  void set_gravityScale(float g);
  /// Linear damping, 1/s: speed falls by the factor 1 / (1 + dt * drag) each step.
  float drag() const { return drag_; }
  void set_drag(float d);
  /// Angular damping, 1/s.
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float d);
  /// Keeps the body from turning.
  bool freezeRotation() const { return freezeRotation_; }
  void set_freezeRotation(bool f);

  /// World units per second. Box2D moves a body at most 2 units per step (100 units/s at the
  /// default 0.02 s step); faster bodies are slowed to that.
  Vector2 velocity() const;
  void set_velocity(Vector2 v);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void set_angularVelocity(float degreesPerSecond);
  /// The body's world position; setting it moves body and transform at once.
  Vector2 position() const;
  void set_position(Vector2 p);
  /// The body's angle in degrees; setting it turns body and transform at once.
  float rotation() const;
  void set_rotation(float degrees);
  /// Moves the body to `p` during the next step by giving it the velocity for that (kinematic
  /// bodies push dynamic ones on the way); a move of 1.9 units or more is a jump instead.
  void MovePosition(Vector2 p);
  /// Turns the body to `degrees` during the next step.
  void MoveRotation(float degrees);

  /// Force (newtons, applied over the next step) or impulse (an immediate change of momentum) at
  /// the centre of mass. Only dynamic bodies respond.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  /// Same, at a world point (also turns the body).
  void AddForceAtPosition(Vector2 force, Vector2 point, ForceMode2D mode = ForceMode2D::Force);
  /// Torque in N·m (or an angular impulse).
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  bool IsSleeping() const;
  bool IsAwake() const { return !IsSleeping(); }
  void WakeUp();
  void Sleep();
  /// True while the body is in the simulation (enabled and on an active object).
  bool isSimulated() const { return sim_ != nullptr; }

  static void Reflect(TypeBuilder<Rigidbody2D>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool Finite(Vector2 v, const char* what) const;
  bool Finite(float v, const char* what) const;
  std::string Describe() const;

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.0f;
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  Vector2 velocity_{};         // kept while not simulated, applied when the body is made
  float angularVelocity_ = 0;  // degrees per second, same
  std::unique_ptr<BodySim> sim_;
};

}  // namespace engine

/// "Dynamic", "Kinematic", "Static" (or 0, 1, 2) in scene data.
ENGINE_ENUM_NAMES(engine::RigidbodyType2D, Dynamic, Kinematic, Static)
