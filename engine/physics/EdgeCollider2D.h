#pragma once
// An open line through `points` (two-sided: it blocks and is hit from either side).
#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D : public Collider2D {
 public:
  EdgeCollider2D();
  /// The line's points in the object's local space around the offset; at least 2 (fewer are
  /// refused with a logged error and the previous line is kept).
  const std::vector<Vector2>& points() const { return points_; }
  std::vector<Vector2> GetPoints() const { return points_; }
  void set_points(std::vector<Vector2> pts);

  bool BuildLocalShapes(std::vector<PhysicsShape2D>& out, std::string& error) const override;
  static void Reflect(TypeBuilder<EdgeCollider2D>& t);

 private:
  std::vector<Vector2> points_;
};

}  // namespace engine
