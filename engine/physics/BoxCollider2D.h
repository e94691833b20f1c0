#pragma once
// A rectangle of `size` centred on the collider's offset, turning and scaling with the object.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  /// Width and height in the object's local units (default 1 x 1); both must be above 0.
  Vector2 size() const { return size_; }
  void set_size(Vector2 s);

  bool BuildLocalShapes(std::vector<PhysicsShape2D>& out, std::string& error) const override;
  static void Reflect(TypeBuilder<BoxCollider2D>& t);

 private:
  Vector2 size_{1, 1};
};

}  // namespace engine
