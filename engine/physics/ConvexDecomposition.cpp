/*
 * Cuts an outline into convex pieces in stages: clean the corners, refuse outlines that cross
 * themselves or have no area, make the winding counter-clockwise, clip ears into triangles, then
 * merge neighbours greedily. Until the last step a piece is a list of indices into the cleaned
 * outline, so shared diagonals are found by comparing integers instead of coordinates. The ear,
 * triangle and convexity tests all read a positive turn as convex, so they hold only after the
 * winding has been fixed.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Positive for a left turn at b, negative for a right turn: (0, 0), (1, 0), (1, 1) gives 1.
float Turn(Vector2 a, Vector2 b, Vector2 c) { return Cross(b - a, c - b); }

// Relative tolerance for "on a straight line": the turn against the lengths of the two edges.
bool Straight(Vector2 a, Vector2 b, Vector2 c) {
  // The turn is this product times the sine of the angle, so the test depends on the angle and not
  // on the outline's size. The floor keeps the limit above zero for very short edges.
  float scale = (b - a).magnitude() * (c - b).magnitude();
  return std::fabs(Turn(a, b, c)) <= 1e-6f * std::max(scale, 1e-12f);
}

bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  // Each pair of signs tells on which sides of one segment the other's ends lie; a true crossing
  // has opposite signs in both pairs.
  float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
  float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto onSeg = [](Vector2 p, Vector2 q, Vector2 r) {  // r on p-q, given collinear
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  // A zero means that end lies on the other segment's line, so segments that merely touch or
  // overlap count as crossing too.
  if (d1 == 0 && onSeg(a, b, c)) return true;
  if (d2 == 0 && onSeg(a, b, d)) return true;
  if (d3 == 0 && onSeg(c, d, a)) return true;
  if (d4 == 0 && onSeg(c, d, b)) return true;
  return false;
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Needs a, b, c counter-clockwise. Points on the border count as inside.
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

using Piece = std::vector<int>;  // indices into the cleaned outline, counter-clockwise

bool IsConvex(const Piece& piece, const ConvexDecomposition::Outline& v) {
  size_t n = piece.size();
  for (size_t i = 0; i < n; ++i) {
    Vector2 a = v[static_cast<size_t>(piece[(i + n - 1) % n])];
    Vector2 b = v[static_cast<size_t>(piece[i])];
    Vector2 c = v[static_cast<size_t>(piece[(i + 1) % n])];
    // A right turn within the tolerance is let pass, so rounding does not block a merge.
    if (Turn(a, b, c) < 0 && !Straight(a, b, c)) return false;
  }
  return true;
}

// Drops corners of a merged piece that lie on a straight line between their neighbours.
Piece WithoutStraightCorners(const Piece& piece, const ConvexDecomposition::Outline& v) {
  Piece out;
  size_t n = piece.size();
  for (size_t i = 0; i < n; ++i) {
    Vector2 a = v[static_cast<size_t>(piece[(i + n - 1) % n])];
    Vector2 b = v[static_cast<size_t>(piece[i])];
    Vector2 c = v[static_cast<size_t>(piece[(i + 1) % n])];
    if (!Straight(a, b, c)) out.push_back(piece[i]);
  }
  return out;
}

// Joins two pieces along the diagonal they share, when they share one.
bool TryMerge(const Piece& a, const Piece& b, const ConvexDecomposition::Outline& v, int maxCorners, Piece& out) {
  // Both pieces run counter-clockwise, so they walk a shared diagonal in opposite directions.
  size_t na = a.size(), nb = b.size();
  for (size_t i = 0; i < na; ++i) {
    int p = a[i], q = a[(i + 1) % na];  // a has p->q, b must have q->p
    for (size_t k = 0; k < nb; ++k) {
      if (b[k] != q || b[(k + 1) % nb] != p) continue;
      Piece merged;
      // With a = {0, 1, 2} and b = {0, 2, 3} the shared edge is 2->0 in a and 0->2 in b; a
      // supplies 0, 1, 2 and b adds its remaining corner 3.
      for (size_t s = 0; s < na; ++s) merged.push_back(a[(i + 1 + s) % na]);  // q ... p
      for (size_t s = 2; s < nb; ++s) merged.push_back(b[(k + s) % nb]);      // after p, before q
      merged = WithoutStraightCorners(merged, v);
      if (merged.size() < 3 || static_cast<int>(merged.size()) > maxCorners || !IsConvex(merged, v)) return false;
      out = std::move(merged);
      return true;
    }
  }
  return false;
}

}  // namespace

float ConvexDecomposition::SignedArea2(const Outline& o) {
  float a = 0;
  // Shoelace sum, with the modulo closing the outline; a counter-clockwise unit square gives 2.
  for (size_t i = 0; i < o.size(); ++i) a += Cross(o[i], o[(i + 1) % o.size()]);
  return a;
}

ConvexDecomposition::Outline ConvexDecomposition::Clean(const Outline& outline, float weld) {
  Outline pts;
  for (Vector2 p : outline) {
    if (!pts.empty() && (p - pts.back()).magnitude() <= weld) continue;
    pts.push_back(p);
  }
  while (pts.size() > 1 && (pts.front() - pts.back()).magnitude() <= weld) pts.pop_back();
  // Straight corners: repeat until none is left, since dropping one can straighten another.
  bool changed = true;
  while (changed && pts.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
      size_t n = pts.size();
      if (Straight(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n])) {
        pts.erase(pts.begin() + static_cast<long>(i));
        changed = true;
        // Tests the corner that moved into this slot. At i = 0 the unsigned value wraps round and
        // the loop's ++i brings it back to 0.
        --i;
      }
    }
  }
  return pts;
}

ConvexDecomposition::Outline ConvexDecomposition::ConvexHull(Outline p) {
  // Sorting by x, then y, puts equal points side by side, which std::unique needs, and sets the
  // order in which the chains are built.
  std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  Outline h(2 * p.size());
  size_t k = 0;
  // Lower chain, left to right: earlier corners are dropped while the new point would make a right
  // turn or a straight line.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
    h[k++] = p[i];
  }
  // Upper chain, back from right to left. The bound t keeps it from removing corners of the
  // finished lower chain.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 1] - h[k - 2], p[i - 1] - h[k - 2]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The upper chain ends on the starting point again, so the last entry is dropped.
  h.resize(k - 1);
  return h;
}

bool ConvexDecomposition::Decompose(const Outline& outline, int maxCorners, std::vector<Outline>& pieces,
                                    std::string& error) {
  pieces.clear();
  // A triangle is the smallest piece, so lower limits are raised to 3.
  maxCorners = std::max(maxCorners, 3);
  for (Vector2 p : outline)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      error = "a corner is not a finite number";
      return false;
    }
  Outline v = Clean(outline, 1e-5f);
  if (v.size() < 3) {
    error = "fewer than three distinct corners";
    return false;
  }
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
      if (SegmentsCross(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n])) {
        error = "the outline crosses itself";
        return false;
      }
    }
  float area2 = SignedArea2(v);
  if (std::fabs(area2) <= 1e-10f) {
    error = "the outline encloses no area";
    return false;
  }
  // Everything below takes counter-clockwise corners for granted.
  if (area2 < 0) std::reverse(v.begin(), v.end());

  // Ear clipping.
  std::vector<Piece> parts;
  std::vector<int> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = static_cast<int>(i);
  while (ring.size() > 3) {
    size_t m = ring.size();
    bool clipped = false;
    for (size_t i = 0; i < m; ++i) {
      int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
      Vector2 a = v[static_cast<size_t>(ia)], b = v[static_cast<size_t>(ib)], c = v[static_cast<size_t>(ic)];
      if (Turn(a, b, c) <= 0) continue;  // reflex or straight: not an ear
      bool empty = true;
      for (int j : ring) {
        if (j == ia || j == ib || j == ic) continue;
        Vector2 p = v[static_cast<size_t>(j)];
        // Since InTriangle includes the border, a corner at the same position as one of the ear's
        // would otherwise block it.
        if (p == a || p == b || p == c) continue;
        if (InTriangle(p, a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      parts.push_back({ia, ib, ic});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      // The erase made m and the remaining positions stale, so the search starts over on the
      // shorter ring.
      break;
    }
    if (!clipped) {
      // What is left is a sliver of straight corners; it has no area to lose.
      Outline rest;
      for (int j : ring) rest.push_back(v[static_cast<size_t>(j)]);
      if (std::fabs(SignedArea2(rest)) <= 1e-6f * std::fabs(area2)) break;
      error = "the outline could not be cut into triangles";
      return false;
    }
  }
  if (ring.size() == 3 &&
      Turn(v[static_cast<size_t>(ring[0])], v[static_cast<size_t>(ring[1])], v[static_cast<size_t>(ring[2])]) > 0)
    parts.push_back(ring);

  // Merge neighbours while the union stays convex and small enough.
  bool merged = true;
  // Each merge removes one part, so this ends; the scan restarts because the erase shifted the
  // list and the grown piece may now fit an earlier one. A square is clipped into {3, 0, 1} and
  // {1, 2, 3} and merges to {3, 0, 1, 2}, unless maxCorners is 3.
  while (merged) {
    merged = false;
    for (size_t i = 0; i < parts.size() && !merged; ++i)
      for (size_t j = i + 1; j < parts.size() && !merged; ++j) {
        Piece joined;
        if (TryMerge(parts[i], parts[j], v, maxCorners, joined)) {
          parts[i] = std::move(joined);
          parts.erase(parts.begin() + static_cast<long>(j));
          merged = true;
        }
      }
  }
  for (const Piece& p : parts) {
    Outline o;
    for (int i : p) o.push_back(v[static_cast<size_t>(i)]);
    pieces.push_back(std::move(o));
  }
  if (pieces.empty()) {
    error = "the outline encloses no area";
    return false;
  }
  return true;
}

}  // namespace engine
