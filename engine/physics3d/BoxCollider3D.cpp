/*
 * Storing a size only marks the shape dirty; the world's next Sync rebuilds it from the new
 * extents.
 */
#include "engine/physics3d/BoxCollider3D.h"

namespace engine {

void BoxCollider3D::set_size(Vector3 s) {
  size_ = s;
  ShapeChanged();
}

void BoxCollider3D::Reflect(TypeBuilder<BoxCollider3D>& t) {
  t.Base<Collider3D>().Property("size", &BoxCollider3D::size, &BoxCollider3D::set_size);
}

}  // namespace engine
