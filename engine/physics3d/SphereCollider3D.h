#pragma once
// A sphere of the 3D collision world around the collider's centre; the largest world scale axis
// scales its radius.
#include "engine/physics3d/Collider3D.h"

namespace engine {

class SphereCollider3D : public Collider3D {
 public:
  /// Radius in local units (a negative value counts as its size).
  float radius() const { return radius_; }
  void set_radius(float r);

  static void Reflect(TypeBuilder<SphereCollider3D>& t);

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
