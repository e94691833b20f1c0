#pragma once
// A circle around the collider's offset. Under a non-uniform scale the radius follows the larger axis.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  /// Radius in the object's local units (default 0.5); must be above 0.
  float radius() const { return radius_; }
  void set_radius(float r);

  bool BuildLocalShapes(std::vector<PhysicsShape2D>& out, std::string& error) const override;
  static void Reflect(TypeBuilder<CircleCollider2D>& t);

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
