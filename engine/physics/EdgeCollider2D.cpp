/*
 * Models an open line as separate segments, one for each pair of neighbouring points that differ,
 * with the offset added while building.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

EdgeCollider2D::EdgeCollider2D() { points_ = {{-0.5f, 0.0f}, {0.5f, 0.0f}}; }

void EdgeCollider2D::Reflect(TypeBuilder<EdgeCollider2D>& t) {
  t.Base<Collider2D>().Property("points", &EdgeCollider2D::GetPoints, &EdgeCollider2D::set_points);
}

void EdgeCollider2D::set_points(std::vector<Vector2> pts) {
  // Only the count is checked here; non-finite or coinciding points are stored and refused later
  // by BuildLocalShapes.
  if (pts.size() < 2) {
    Debug::LogError(fmt::format("{}: a line needs at least 2 points, got {}; kept the previous {}", Describe(),
                                pts.size(), points_.size()));
    return;
  }
  points_ = std::move(pts);
  ShapeChanged();
}

bool EdgeCollider2D::BuildLocalShapes(std::vector<PhysicsShape2D>& out, std::string& error) const {
  Vector2 o = offset();
  for (Vector2 p : points_)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      error = "a point of the line is not a number";
      return false;
    }
  // Repeated points make no segment: (0, 0), (0, 0), (1, 0) yields just one.
  for (size_t i = 0; i + 1 < points_.size(); ++i)
    if ((points_[i + 1] - points_[i]).sqrMagnitude() > 0.0f)
      out.push_back(PhysicsShape2D::Segment(points_[i] + o, points_[i + 1] + o));
  // `out` must arrive empty for this to mean that no segment was made.
  if (out.empty()) {
    error = "all points of the line coincide";
    return false;
  }
  return true;
}

}  // namespace engine
