#pragma once
// A closed outline, convex or not, in the object's local space around the collider's offset. It is
// cut into convex pieces of at most 8 corners when set; the pieces together are the collider.
#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
 public:
  PolygonCollider2D();
  /// The outline's corners (either winding, not closed by repeating the first). Fewer than three
  /// corners are refused with a logged error and the previous outline is kept.
  const std::vector<Vector2>& points() const { return points_; }
  std::vector<Vector2> GetPoints() const { return points_; }
  void set_points(std::vector<Vector2> pts);
  /// Number of convex pieces the outline was cut into.
  int pieceCount() const { return static_cast<int>(pieces_.size()); }

  bool BuildLocalShapes(std::vector<PhysicsShape2D>& out, std::string& error) const override;
  static void Reflect(TypeBuilder<PolygonCollider2D>& t);

 private:
  void Decompose();

  std::vector<Vector2> points_;
  std::vector<std::vector<Vector2>> pieces_;
  std::string error_;  // why the outline makes no shape, "" when it does
};

}  // namespace engine
