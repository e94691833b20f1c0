#pragma once
// Cuts an outline into convex pieces small enough for the simulation (at most 8 corners each):
// ear clipping into triangles, then merging neighbours back while the union stays convex.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ConvexDecomposition {
  using Outline = std::vector<Vector2>;

  /// Splits a simple outline (either winding) into counter-clockwise convex pieces of at most
  /// `maxCorners` corners. Repeated and collinear corners are dropped first. Answers false with a
  /// reason in `error` when fewer than three distinct corners remain, the outline encloses no area,
  /// or its edges cross.
  static bool Decompose(const Outline& outline, int maxCorners, std::vector<Outline>& pieces, std::string& error);
  /// Convex hull of the points, counter-clockwise, without collinear corners.
  static Outline ConvexHull(Outline points);
  /// Twice the signed area (positive for counter-clockwise).
  static float SignedArea2(const Outline& outline);
  /// Drops corners closer than `weld` to their predecessor and corners on a straight line.
  static Outline Clean(const Outline& outline, float weld);
};

}  // namespace engine
