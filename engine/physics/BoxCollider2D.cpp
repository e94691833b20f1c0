/*
 * Turns a width and height into a single four-cornered polygon. An accepted size goes through
 * ShapeChanged, so a collider already in a world is rebuilt at once.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
  t.Base<Collider2D>().Property("size", &BoxCollider2D::size, &BoxCollider2D::set_size);
}

void BoxCollider2D::set_size(Vector2 s) {
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || s.x <= 0.0f || s.y <= 0.0f) {
    Debug::LogError(fmt::format("{}: size ({}, {}) must be numbers above 0; kept ({}, {})", Describe(), s.x, s.y,
                                size_.x, size_.y));
    return;
  }
  size_ = s;
  ShapeChanged();
}

bool BoxCollider2D::BuildLocalShapes(std::vector<PhysicsShape2D>& out, std::string& error) const {
  Vector2 h = size_ * 0.5f, o = offset();
  // Counter-clockwise from the lower left: size (2, 1) at offset (0, 0) gives (-1, -0.5), (1,
  // -0.5), (1, 0.5), (-1, 0.5).
  Vector2 corners[4] = {o + Vector2(-h.x, -h.y), o + Vector2(h.x, -h.y), o + Vector2(h.x, h.y), o + Vector2(-h.x, h.y)};
  out.push_back(PhysicsShape2D::Polygon(corners, 4));
  return true;
}

}  // namespace engine
