#pragma once
// A box of the 3D collision world: `size` local units along x, y and z around the collider's centre.
#include "engine/physics3d/Collider3D.h"

namespace engine {

class BoxCollider3D : public Collider3D {
 public:
  /// Full extent along each local axis, local units (negative values count as their size).
  Vector3 size() const { return size_; }
  void set_size(Vector3 s);

  static void Reflect(TypeBuilder<BoxCollider3D>& t);

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace engine
