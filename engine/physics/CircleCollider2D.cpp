/*
 * Supplies one circle piece from the offset and radius, and has it rebuilt when an accepted radius
 * replaces the old one.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) {
  t.Base<Collider2D>().Property("radius", &CircleCollider2D::radius, &CircleCollider2D::set_radius);
}

void CircleCollider2D::set_radius(float r) {
  // NaN compares false with everything, so `r <= 0` alone would let it through.
  if (!std::isfinite(r) || r <= 0.0f) {
    Debug::LogError(fmt::format("{}: radius {} must be a number above 0; kept {}", Describe(), r, radius_));
    return;
  }
  radius_ = r;
  ShapeChanged();
}

bool CircleCollider2D::BuildLocalShapes(std::vector<PhysicsShape2D>& out, std::string& error) const {
  out.push_back(PhysicsShape2D::Circle(offset(), radius_));
  return true;
}

}  // namespace engine
