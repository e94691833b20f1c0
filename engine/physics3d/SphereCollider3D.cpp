/*
 * Keeps the radius as given and marks the shape dirty; the sign is dropped when the world builds
 * the sphere.
 */
#include "engine/physics3d/SphereCollider3D.h"

namespace engine {

void SphereCollider3D::set_radius(float r) {
  radius_ = r;
  ShapeChanged();
}

void SphereCollider3D::Reflect(TypeBuilder<SphereCollider3D>& t) {
  t.Base<Collider3D>().Property("radius", &SphereCollider3D::radius, &SphereCollider3D::set_radius);
}

}  // namespace engine
