#pragma once
// Base of the 2D colliders. A collider moves with the Rigidbody2D on its own object or the nearest
// ancestor; without one it sits on a static body of its own object. Its filter is its object's
// layer (read live, so a layer change takes effect at the next step). Disabling the component or
// its object takes it out of every query at once and ends its trigger contacts with
// OnTriggerExit2D on both sides. See Physics2D.h for the trigger rules.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsShape2D.h"

namespace engine {

class Rigidbody2D;
struct ColliderSim;

class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  /// Trigger colliders report OnTriggerEnter2D/Stay2D/Exit2D and never push bodies.
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool value);
  /// Centre of the shape in the object's local space (it scales and turns with the object).
  Vector2 offset() const { return offset_; }
  void set_offset(Vector2 value);

  /// The body this collider moves with, or nullptr when it sits on its own static body.
  Rigidbody2D* attachedRigidbody() const;
  /// True while the collider is in the simulation: enabled, on an active object, with a valid shape.
  bool isSimulated() const;
  /// The collider's point nearest to the world point `p`; `p` itself when it lies inside, or when
  /// the collider is not simulated.
  Vector2 ClosestPoint(Vector2 p) const;
  /// Distance from the world point `p` to the collider (0 inside; infinity when not simulated).
  float Distance(Vector2 p) const;
  /// Whether the world point `p` lies inside the collider.
  bool OverlapPoint(Vector2 p) const;
  /// World bounds of the pieces; a zero-size rect at the object's position when not simulated.
  Rect bounds() const;
  /// The collider's convex pieces in world space, as the simulation places them; empty when not simulated.
  std::vector<PhysicsShape2D> GetWorldShapes() const;
  /// The pieces in the object's local space (offset applied, no scale); false with a reason when
  /// the current values make no shape.
  virtual bool BuildLocalShapes(std::vector<PhysicsShape2D>& out, std::string& error) const = 0;

  static void Reflect(TypeBuilder<Collider2D>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  /// Subclasses call this after a shape value changed; the pieces are rebuilt at once.
  void ShapeChanged();
  /// "Type on 'object'" for messages.
  std::string Describe() const;

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vector2 offset_{};
  std::unique_ptr<ColliderSim> sim_;  // present while registered with a world
};

}  // namespace engine
