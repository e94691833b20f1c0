#pragma once
// One convex piece of a collider as plain geometry: a circle, a convex polygon (at most 8 corners,
// counter-clockwise) or a two-sided segment. Colliders describe themselves with these, the queries
// measure against them, and the navigation builder rasterises them; none of it needs Box2D.
#include <array>

#include "engine/core/Math.h"

namespace engine {

struct PhysicsShape2D {
  enum class Kind { Circle, Polygon, Segment };
  static constexpr int kMaxVertices = 8;

  /// A circle of `radius` around `center`.
  static PhysicsShape2D Circle(Vector2 center, float radius);
  /// A segment from `a` to `b`.
  static PhysicsShape2D Segment(Vector2 a, Vector2 b);
  /// A convex polygon of 3..8 corners in either winding (stored counter-clockwise); more are cut off.
  static PhysicsShape2D Polygon(const Vector2* corners, int count);

  /// Every coordinate is a finite number.
  bool IsFinite() const;
  /// Axis-aligned bounds: lower-left in `lo`, upper-right in `hi`.
  void Bounds(Vector2& lo, Vector2& hi) const;
  /// Whether `p` lies inside or on the boundary (segments contain only points on them).
  bool Contains(Vector2 p) const;
  /// Distance from `p` to the shape; 0 inside.
  float Distance(Vector2 p) const;
  /// The shape's point nearest to `p`; `p` itself when it lies inside.
  Vector2 ClosestPoint(Vector2 p) const;
  /// Sweeps a circle of radius `r` (0 for a ray) from `p` along the unit vector `d` for at most
  /// `maxT`. On the first touch answers true with the travelled distance `t`, the surface normal at
  /// the touch and the touched point of the shape. A sweep that starts touching answers false: the
  /// caller tests Distance(p) <= r first.
  bool Sweep(Vector2 p, Vector2 d, float r, float maxT, float& t, Vector2& normal, Vector2& point) const;
  /// The same shape moved by the affine map (m00, m01; m10, m11) + (tx, ty); circles scale their
  /// radius by the larger axis scale. Winding is kept counter-clockwise under reflections.
  PhysicsShape2D Mapped(float m00, float m01, float m10, float m11, float tx, float ty) const;

  Kind kind = Kind::Circle;
  Vector2 center{};                              // circle
  float radius = 0;                              // circle
  std::array<Vector2, kMaxVertices> vertices{};  // polygon corners (CCW) or the segment's two ends
  int count = 0;
};

}  // namespace engine
