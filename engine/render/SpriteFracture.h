#pragma once
// Geometry of breaking a sprite: its outline traced from the picture's opacity, then cut into convex
// pieces (at most 8 corners each, as 2D physics allows) by ear clipping, merging neighbours back while
// the union stays convex, and splitting the largest piece across its length until there are enough.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SpriteFracture {
 public:
  using Polygon = std::vector<Vector2>;

  /// The outer outline of the largest opaque region of a `width` x `height` opacity grid (rows top first),
  /// as a counter-clockwise polygon in grid units with y up (0 at the bottom row). Empty when nothing
  /// reaches `threshold`.
  static Polygon TraceOutline(const std::vector<uint8_t>& alpha, int width, int height, uint8_t threshold = 96);
  /// Drops points closer than `tolerance` to the line of their neighbours (Douglas-Peucker on a ring)
  /// until at most `maxPoints` remain.
  static Polygon Simplify(const Polygon& ring, float tolerance, int maxPoints);
  /// Convex pieces covering `outline` (counter-clockwise, simple), about `count` of them (never fewer
  /// than the outline needs), each with at most `maxCorners` corners. `seed` varies the cuts.
  static std::vector<Polygon> ConvexPieces(const Polygon& outline, int count, uint32_t seed, int maxCorners = 8);

  static float SignedArea(const Polygon& p);
  static Vector2 Centroid(const Polygon& p);
  static bool IsConvex(const Polygon& p);
  /// The part of convex `p` on the side of the line through `point` where dot(x - point, normal) <= 0.
  static Polygon ClipHalfPlane(const Polygon& p, Vector2 point, Vector2 normal);
};

}  // namespace engine
