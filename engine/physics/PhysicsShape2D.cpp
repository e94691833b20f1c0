/*
 * Does the plain geometry behind colliders and queries: building, measuring, sweeping and mapping
 * circles, segments and convex polygons. Polygon and Mapped keep corners counter-clockwise, and
 * EdgeNormal, Contains and Sweep rely on that order to tell outside from inside. Distance goes
 * through ClosestPoint, which asks Contains first for polygons. Sweep reduces a moving circle to a
 * ray against the shape grown by the circle's radius, collecting candidate touches in a Best that
 * keeps the earliest.
 */
#include "engine/physics/PhysicsShape2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Projects p on the line and clamps to the ends: for p (3, 1) on (0, 0)-(2, 0), u is 6 / 4 = 1.5,
// cut to 1, giving (2, 0).
Vector2 ClosestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 e = b - a;
  float len2 = e.sqrMagnitude();
  // A segment without length would divide by zero below.
  if (len2 <= 0.0f) return a;
  float u = Mathf::Clamp01(Vector2::Dot(p - a, e) / len2);
  return a + e * u;
}

// Outward normal of the edge a->b of a counter-clockwise polygon.
Vector2 EdgeNormal(Vector2 a, Vector2 b) {
  Vector2 e = b - a;
  // A quarter turn clockwise: the edge (0, 0)->(1, 0) gives (0, -1), which is outside when the
  // interior lies to the left.
  return Vector2(e.y, -e.x).normalized();
}

// Ray p + t d against a circle; only an entry from outside counts.
bool RayCircle(Vector2 p, Vector2 d, Vector2 c, float radius, float maxT, float& t) {
  // Solves |m + t d| = radius, which needs a unit d. From (-3, 0) along (1, 0) against a unit
  // circle at the origin, b = -3, cc = 8, disc = 1 and the hit is at 3 - 1 = 2.
  Vector2 m = p - c;
  float b = Vector2::Dot(m, d);
  float cc = m.sqrMagnitude() - radius * radius;
  if (cc <= 0.0f || b > 0.0f) return false;
  float disc = b * b - cc;
  if (disc < 0.0f) return false;
  float hit = -b - std::sqrt(disc);
  if (hit > maxT) return false;
  t = std::max(hit, 0.0f);
  return true;
}

// Ray against the segment a-b seen from the side its normal n points to.
bool RayFace(Vector2 p, Vector2 d, Vector2 a, Vector2 b, Vector2 n, float maxT, float& t) {
  float denom = Vector2::Dot(d, n);
  // Rays parallel to the face or coming from behind it are no entry; this also keeps the division
  // below away from zero.
  if (denom >= 0.0f) return false;
  float hit = Vector2::Dot(a - p, n) / denom;
  if (hit < 0.0f || hit > maxT) return false;
  Vector2 e = b - a;
  float len2 = e.sqrMagnitude();
  if (len2 <= 0.0f) return false;
  float u = Vector2::Dot(p + d * hit - a, e) / len2;
  // The small slack keeps a ray aimed exactly at a corner from slipping between two neighbouring
  // edges through rounding.
  if (u < -1e-6f || u > 1.0f + 1e-6f) return false;
  t = hit;
  return true;
}

struct Best {
  float t = std::numeric_limits<float>::infinity();
  Vector2 normal, point;
  bool found = false;
  void Offer(float tt, Vector2 n, Vector2 pt) {
    // Strictly nearer, so among equal distances the first offer stays.
    if (tt < t) {
      t = tt;
      normal = n;
      point = pt;
      found = true;
    }
  }
};

}  // namespace

PhysicsShape2D PhysicsShape2D::Circle(Vector2 center, float radius) {
  PhysicsShape2D s;
  s.kind = Kind::Circle;
  s.center = center;
  s.radius = radius;
  return s;
}

PhysicsShape2D PhysicsShape2D::Segment(Vector2 a, Vector2 b) {
  PhysicsShape2D s;
  s.kind = Kind::Segment;
  s.vertices[0] = a;
  s.vertices[1] = b;
  s.count = 2;
  return s;
}

PhysicsShape2D PhysicsShape2D::Polygon(const Vector2* corners, int count) {
  PhysicsShape2D s;
  s.kind = Kind::Polygon;
  s.count = std::clamp(count, 0, kMaxVertices);
  float area2 = 0;
  for (int i = 0; i < s.count; ++i) {
    s.vertices[static_cast<size_t>(i)] = corners[i];
    // Sums twice the signed area. The corners (0, 0), (0, 1), (1, 0) give -1, meaning clockwise,
    // and are reversed below.
    area2 += Cross(corners[i], corners[(i + 1) % s.count]);
  }
  if (area2 < 0) std::reverse(s.vertices.begin(), s.vertices.begin() + s.count);
  return s;
}

bool PhysicsShape2D::IsFinite() const {
  auto ok = [](Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
  if (kind == Kind::Circle) return ok(center) && std::isfinite(radius);
  for (int i = 0; i < count; ++i)
    if (!ok(vertices[static_cast<size_t>(i)])) return false;
  return true;
}

void PhysicsShape2D::Bounds(Vector2& lo, Vector2& hi) const {
  if (kind == Kind::Circle) {
    lo = center - Vector2(radius, radius);
    hi = center + Vector2(radius, radius);
    return;
  }
  lo = hi = vertices[0];
  for (int i = 1; i < count; ++i) {
    Vector2 v = vertices[static_cast<size_t>(i)];
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
}

bool PhysicsShape2D::Contains(Vector2 p) const {
  switch (kind) {
    case Kind::Circle:
      return (p - center).sqrMagnitude() <= radius * radius;
    case Kind::Segment:
      // Compares squared lengths, so the tolerance is a distance of 1e-6.
      return (ClosestOnSegment(p, vertices[0], vertices[1]) - p).sqrMagnitude() <= 1e-12f;
    case Kind::Polygon:
      for (int i = 0; i < count; ++i) {
        Vector2 a = vertices[static_cast<size_t>(i)];
        Vector2 b = vertices[static_cast<size_t>((i + 1) % count)];
        // A point to the right of one edge is outside; a cross product of zero is on the edge line
        // and still passes.
        if (Cross(b - a, p - a) < 0.0f) return false;
      }
      return count >= 3;
  }
  return false;
}

Vector2 PhysicsShape2D::ClosestPoint(Vector2 p) const {
  switch (kind) {
    case Kind::Circle: {
      Vector2 m = p - center;
      float len = m.magnitude();
      if (len <= radius) return p;
      return center + m * (radius / len);
    }
    case Kind::Segment:
      return ClosestOnSegment(p, vertices[0], vertices[1]);
    case Kind::Polygon: {
      if (Contains(p)) return p;
      Vector2 best = vertices[0];
      float bestD = std::numeric_limits<float>::infinity();
      for (int i = 0; i < count; ++i) {
        Vector2 c =
            ClosestOnSegment(p, vertices[static_cast<size_t>(i)], vertices[static_cast<size_t>((i + 1) % count)]);
        float d = (c - p).sqrMagnitude();
        if (d < bestD) {
          bestD = d;
          best = c;
        }
      }
      return best;
    }
  }
  return p;
}

float PhysicsShape2D::Distance(Vector2 p) const { return (ClosestPoint(p) - p).magnitude(); }

bool PhysicsShape2D::Sweep(Vector2 p, Vector2 d, float r, float maxT, float& t, Vector2& normal, Vector2& point) const {
  Best best;
  float hit = 0;
  switch (kind) {
    case Kind::Circle:
      // The moving circle touches when its centre reaches a circle of both radii together, but the
      // reported point lies on the shape's own radius.
      if (RayCircle(p, d, center, radius + r, maxT, hit)) {
        Vector2 n = (p + d * hit - center).normalized();
        best.Offer(hit, n, center + n * radius);
      }
      break;
    case Kind::Segment: {
      Vector2 a = vertices[0], b = vertices[1];
      Vector2 n = EdgeNormal(a, b);
      for (Vector2 side : {n, -n})
        if (RayFace(p, d, a + side * r, b + side * r, side, maxT, hit)) best.Offer(hit, side, p + d * hit - side * r);
      if (r > 0.0f)
        for (Vector2 v : {a, b})
          if (RayCircle(p, d, v, r, maxT, hit)) best.Offer(hit, (p + d * hit - v).normalized(), v);
      break;
    }
    case Kind::Polygon:
      for (int i = 0; i < count; ++i) {
        Vector2 a = vertices[static_cast<size_t>(i)];
        Vector2 b = vertices[static_cast<size_t>((i + 1) % count)];
        Vector2 n = EdgeNormal(a, b);
        // The face is pushed out by r to stop the centre, then r is taken off again for the
        // touched point. With r 0.5 moving left from (3, 0) to a face at x = 1, the centre stops
        // at 1.5 and the point is (1, 0).
        if (RayFace(p, d, a + n * r, b + n * r, n, maxT, hit)) best.Offer(hit, n, p + d * hit - n * r);
        // Circles at the corners round off the gaps between pushed-out faces. Their inner parts
        // lie within the grown shape, so a hit there cannot beat the true entry.
        if (r > 0.0f && RayCircle(p, d, a, r, maxT, hit)) best.Offer(hit, (p + d * hit - a).normalized(), a);
      }
      break;
  }
  // The outputs are written only on a hit; the caller's values survive a miss.
  if (!best.found) return false;
  t = best.t;
  normal = best.normal;
  point = best.point;
  return true;
}

PhysicsShape2D PhysicsShape2D::Mapped(float m00, float m01, float m10, float m11, float tx, float ty) const {
  auto map = [&](Vector2 v) { return Vector2(m00 * v.x + m01 * v.y + tx, m10 * v.x + m11 * v.y + ty); };
  PhysicsShape2D s = *this;
  if (kind == Kind::Circle) {
    s.center = map(center);
    float sx = std::sqrt(m00 * m00 + m10 * m10);
    float sy = std::sqrt(m01 * m01 + m11 * m11);
    // The columns' lengths are the axis scales: with scales 2 and 3 a radius of 1 becomes 3, and
    // the shape stays a circle.
    s.radius = radius * std::max(sx, sy);
    return s;
  }
  for (int i = 0; i < count; ++i) s.vertices[static_cast<size_t>(i)] = map(vertices[static_cast<size_t>(i)]);
  // A negative determinant is a mirror image, which flips the winding; segments have none to
  // restore.
  if (kind == Kind::Polygon && m00 * m11 - m01 * m10 < 0.0f)
    std::reverse(s.vertices.begin(), s.vertices.begin() + count);
  return s;
}

}  // namespace engine
