/*
 * Cuts an outline into convex pieces and hands them out as the collider's shapes. The constructor
 * and the setter run the cut and cache its result, either pieces_ or a reason in error_. Shape
 * building then only reads that cache and adds the current offset, so the pieces stay free of it.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Log.h"
#include "engine/physics/ConvexDecomposition.h"

namespace engine {

PolygonCollider2D::PolygonCollider2D() {
  points_ = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  Decompose();
}

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
  t.Base<Collider2D>().Property("points", &PolygonCollider2D::GetPoints, &PolygonCollider2D::set_points);
}

void PolygonCollider2D::set_points(std::vector<Vector2> pts) {
  if (pts.size() < 3) {
    Debug::LogError(fmt::format("{}: an outline needs at least 3 points, got {}; kept the previous {}", Describe(),
                                pts.size(), points_.size()));
    return;
  }
  points_ = std::move(pts);
  Decompose();
  ShapeChanged();
}

void PolygonCollider2D::Decompose() {
  error_.clear();
  std::string why;
  if (ConvexDecomposition::Decompose(points_, PhysicsShape2D::kMaxVertices, pieces_, why)) return;
  // The match is on the exact message text, so rewording it in ConvexDecomposition would switch
  // this fallback off.
  if (why == "the outline crosses itself") {
    // Still a usable obstacle: its convex hull, with a warning so the outline gets fixed.
    auto hull = ConvexDecomposition::ConvexHull(points_);
    if (hull.size() >= 3 && ConvexDecomposition::Decompose(hull, PhysicsShape2D::kMaxVertices, pieces_, why)) {
      if (gameObject())
        Debug::LogWarning(fmt::format("{}: the outline crosses itself; its convex hull stands in for it", Describe()));
      return;
    }
  }
  // Old pieces must not outlive a refused outline; the reason is the last attempt's, the hull's if
  // that was cut.
  pieces_.clear();
  error_ = why;
}

bool PolygonCollider2D::BuildLocalShapes(std::vector<PhysicsShape2D>& out, std::string& error) const {
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  Vector2 o = offset();
  for (const auto& piece : pieces_) {
    std::vector<Vector2> moved;
    for (Vector2 p : piece) moved.push_back(p + o);
    out.push_back(PhysicsShape2D::Polygon(moved.data(), static_cast<int>(moved.size())));
  }
  return true;
}

}  // namespace engine
