#include "engine/render/SpriteFracture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {

namespace {
using Polygon = SpriteFracture::Polygon;

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float PointLineDistance(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 ab = b - a;
  float len = ab.magnitude();
  if (len < 1e-9f) return Vector2::Distance(p, a);
  return std::fabs(Cross(a, b, p)) / len;
}

void DouglasPeucker(const std::vector<Vector2>& pts, size_t a, size_t b, float tol, std::vector<bool>& keep) {
  if (b <= a + 1) return;
  float best = -1;
  size_t at = a;
  for (size_t i = a + 1; i < b; ++i) {
    float d = PointLineDistance(pts[i], pts[a], pts[b]);
    if (d > best) {
      best = d;
      at = i;
    }
  }
  if (best > tol) {
    keep[at] = true;
    DouglasPeucker(pts, a, at, tol, keep);
    DouglasPeucker(pts, at, b, tol, keep);
  }
}

Polygon Clean(const Polygon& in) {
  Polygon p;
  for (auto& v : in)
    if (p.empty() || Vector2::Distance(p.back(), v) > 1e-5f) p.push_back(v);
  while (p.size() > 1 && Vector2::Distance(p.front(), p.back()) <= 1e-5f) p.pop_back();
  // Drop points on a straight run.
  bool changed = true;
  while (changed && p.size() > 3) {
    changed = false;
    for (size_t i = 0; i < p.size(); ++i) {
      Vector2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
      if (std::fabs(Cross(a, b, c)) < 1e-6f * std::max(1.0f, (c - a).sqrMagnitude())) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        break;
      }
    }
  }
  return p;
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross(a, b, p) >= -1e-7f && Cross(b, c, p) >= -1e-7f && Cross(c, a, p) >= -1e-7f;
}

Polygon ConvexHull(Polygon pts) {
  std::sort(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3) return pts;
  Polygon h(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  h.resize(k - 1);
  return h;
}

// Ear clipping into triangles of corner indices; false when the ring is not simple enough to clip.
bool Triangulate(const Polygon& p, std::vector<std::vector<int>>& tris) {
  std::vector<int> idx(p.size());
  for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
  int guard = 0;
  while (idx.size() > 3 && guard++ < 10000) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      if (Cross(p[ia], p[ib], p[ic]) <= 1e-9f) continue;  // reflex or flat corner
      bool empty = true;
      for (int j : idx)
        if (j != ia && j != ib && j != ic && InTriangle(p[j], p[ia], p[ib], p[ic])) {
          empty = false;
          break;
        }
      if (!empty) continue;
      tris.push_back({ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) return false;
  }
  if (idx.size() == 3) tris.push_back(idx);
  return true;
}

Polygon ToPoints(const Polygon& p, const std::vector<int>& idx) {
  Polygon out;
  for (int i : idx) out.push_back(p[static_cast<size_t>(i)]);
  return out;
}

// Joins neighbouring pieces while the union stays convex and small enough (Hertel-Mehlhorn).
void MergeConvex(const Polygon& p, std::vector<std::vector<int>>& pieces, int maxCorners) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t a = 0; a < pieces.size() && !merged; ++a)
      for (size_t b = a + 1; b < pieces.size() && !merged; ++b) {
        auto& A = pieces[a];
        auto& B = pieces[b];
        for (size_t i = 0; i < A.size() && !merged; ++i) {
          int u = A[i], v = A[(i + 1) % A.size()];  // edge u->v in A is v->u in B
          for (size_t j = 0; j < B.size(); ++j) {
            if (B[j] != v || B[(j + 1) % B.size()] != u) continue;
            std::vector<int> m;
            // A from v round to u, then B's corners strictly between u and v.
            for (size_t k = 0; k < A.size(); ++k) m.push_back(A[(i + 1 + k) % A.size()]);
            for (size_t k = 2; k < B.size(); ++k) m.push_back(B[(j + k) % B.size()]);
            if (static_cast<int>(m.size()) <= maxCorners && SpriteFracture::IsConvex(ToPoints(p, m))) {
              A = m;
              pieces.erase(pieces.begin() + static_cast<long>(b));
              merged = true;
            }
            break;
          }
        }
      }
  }
}

// Longest direction across a convex piece (its widest pair of corners).
Vector2 LongAxis(const Polygon& p) {
  float best = -1;
  Vector2 axis{1, 0};
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j) {
      float d = (p[j] - p[i]).sqrMagnitude();
      if (d > best) {
        best = d;
        axis = (p[j] - p[i]).normalized();
      }
    }
  return axis;
}
}  // namespace

float SpriteFracture::SignedArea(const Polygon& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2& u = p[i];
    const Vector2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

Vector2 SpriteFracture::Centroid(const Polygon& p) {
  float a = SignedArea(p);
  if (std::fabs(a) < 1e-9f) {
    Vector2 s;
    for (auto& v : p) s += v;
    return p.empty() ? s : s / static_cast<float>(p.size());
  }
  Vector2 c;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2& u = p[i];
    const Vector2& v = p[(i + 1) % p.size()];
    float k = u.x * v.y - v.x * u.y;
    c += (u + v) * k;
  }
  return c / (6.0f * a);
}

bool SpriteFracture::IsConvex(const Polygon& p) {
  if (p.size() < 3) return false;
  for (size_t i = 0; i < p.size(); ++i)
    if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < -1e-6f) return false;
  return SignedArea(p) > 0;
}

SpriteFracture::Polygon SpriteFracture::ClipHalfPlane(const Polygon& p, Vector2 point, Vector2 normal) {
  Polygon out;
  for (size_t i = 0; i < p.size(); ++i) {
    Vector2 a = p[i], b = p[(i + 1) % p.size()];
    float da = Vector2::Dot(a - point, normal), db = Vector2::Dot(b - point, normal);
    if (da <= 0) out.push_back(a);
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return Clean(out);
}

SpriteFracture::Polygon SpriteFracture::TraceOutline(const std::vector<uint8_t>& alpha, int w, int h, uint8_t threshold) {
  if (w <= 0 || h <= 0 || alpha.size() < static_cast<size_t>(w) * h) return {};
  auto solid = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && alpha[static_cast<size_t>(y) * w + x] >= threshold; };
  // Label the regions and keep the largest.
  std::vector<int> label(static_cast<size_t>(w) * h, 0);
  int best = 0, bestSize = 0, next = 0;
  std::vector<int> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!solid(x, y) || label[static_cast<size_t>(y) * w + x]) continue;
      int id = ++next, size = 0;
      stack.push_back(y * w + x);
      label[static_cast<size_t>(y) * w + x] = id;
      while (!stack.empty()) {
        int c = stack.back();
        stack.pop_back();
        ++size;
        int cx = c % w, cy = c / w;
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& o : d) {
          int nx = cx + o[0], ny = cy + o[1];
          if (solid(nx, ny) && !label[static_cast<size_t>(ny) * w + nx]) {
            label[static_cast<size_t>(ny) * w + nx] = id;
            stack.push_back(ny * w + nx);
          }
        }
      }
      if (size > bestSize) {
        bestSize = size;
        best = id;
      }
    }
  if (!best) return {};
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && label[static_cast<size_t>(y) * w + x] == best; };
  // Walk the region's outer boundary along cell edges (corners of the grid), keeping it on the left.
  int sx = -1, sy = -1;
  for (int y = 0; y < h && sx < 0; ++y)
    for (int x = 0; x < w; ++x)
      if (in(x, y)) {
        sx = x;
        sy = y;
        break;
      }
  // Corners in grid units, y down; start at the top-left corner of the first cell heading down its left edge.
  Polygon ring;
  int cx = sx, cy = sy, dir = 1;  // 0 right, 1 down, 2 left, 3 up (y down)
  const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
  // The start corner cannot be a pinch (nothing of the region lies above its row), so the walk is
  // done when it comes back there.
  const int startX = cx, startY = cy;
  int guard = 0;
  do {
    ring.push_back({static_cast<float>(cx), static_cast<float>(cy)});
    // Cells ahead-left and ahead-right of the corner in the walking direction.
    auto cellLeft = [&](int d) {  // the cell to the left-hand side of the edge leaving the corner along d
      switch (d) {
        case 0: return std::pair{cx, cy - 1};
        case 1: return std::pair{cx, cy};
        case 2: return std::pair{cx - 1, cy};
        default: return std::pair{cx - 1, cy - 1};
      }
    };
    auto cellRight = [&](int d) {
      switch (d) {
        case 0: return std::pair{cx, cy};
        case 1: return std::pair{cx - 1, cy};
        case 2: return std::pair{cx - 1, cy - 1};
        default: return std::pair{cx, cy - 1};
      }
    };
    // Keep the region on the left hand: prefer turning left, then straight on, then right.
    int order[3] = {(dir + 3) % 4, dir, (dir + 1) % 4};
    bool moved = false;
    for (int d : order) {
      auto l = cellLeft(d), r = cellRight(d);
      if (in(l.first, l.second) && !in(r.first, r.second)) {
        dir = d;
        cx += dx[d];
        cy += dy[d];
        moved = true;
        break;
      }
    }
    if (!moved) break;
  } while ((cx != startX || cy != startY) && ++guard < 4 * (w + 1) * (h + 1));
  // To y up; walking with the region on the left in y-down space is clockwise there, so reverse.
  Polygon out;
  for (auto it = ring.rbegin(); it != ring.rend(); ++it) out.push_back({it->x, static_cast<float>(h) - it->y});
  out = Clean(out);
  if (SignedArea(out) < 0) std::reverse(out.begin(), out.end());
  return out;
}

SpriteFracture::Polygon SpriteFracture::Simplify(const Polygon& ring, float tolerance, int maxPoints) {
  Polygon p = Clean(ring);
  if (p.size() <= 3) return p;
  for (float tol = tolerance;; tol *= 1.5f) {
    // Split the ring at its two farthest-apart corners and simplify both halves.
    size_t a = 0, b = 0;
    float best = -1;
    for (size_t i = 0; i < p.size(); ++i) {
      float d = (p[i] - p[0]).sqrMagnitude();
      if (d > best) {
        best = d;
        b = i;
      }
    }
    std::vector<Vector2> chain(p.begin(), p.end());
    chain.push_back(p[0]);
    std::vector<bool> keep(chain.size(), false);
    keep[a] = keep[b] = keep[chain.size() - 1] = true;
    DouglasPeucker(chain, a, b, tol, keep);
    DouglasPeucker(chain, b, chain.size() - 1, tol, keep);
    Polygon out;
    for (size_t i = 0; i + 1 < chain.size(); ++i)
      if (keep[i]) out.push_back(chain[i]);
    out = Clean(out);
    if (static_cast<int>(out.size()) <= maxPoints || tol > 1e6f) return out;
  }
}

std::vector<SpriteFracture::Polygon> SpriteFracture::ConvexPieces(const Polygon& outlineIn, int count, uint32_t seed, int maxCorners) {
  Polygon outline = Clean(outlineIn);
  if (outline.size() < 3) return {};
  if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
  maxCorners = std::max(maxCorners, 3);

  std::vector<Polygon> pieces;
  std::vector<std::vector<int>> tris;
  if (Triangulate(outline, tris)) {
    MergeConvex(outline, tris, maxCorners);
    for (auto& t : tris) pieces.push_back(ToPoints(outline, t));
  } else {
    pieces.push_back(ConvexHull(outline));  // not a simple ring: break its hull instead
  }
  const float total = std::fabs(SignedArea(outline));
  std::mt19937 rng(seed ? seed : 0x5eedU);
  std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
  auto split = [&](size_t i) {
    Polygon p = pieces[i];
    Vector2 axis = LongAxis(p);
    float turn = jitter(rng);  // up to about 30 degrees off square
    Vector2 n{axis.x * std::cos(turn) - axis.y * std::sin(turn), axis.x * std::sin(turn) + axis.y * std::cos(turn)};
    Vector2 c = Centroid(p) + axis * (jitter(rng) * 0.3f * std::sqrt(std::fabs(SignedArea(p))));
    Polygon a = ClipHalfPlane(p, c, n), b = ClipHalfPlane(p, c, -n);
    if (a.size() < 3 || b.size() < 3) return false;
    pieces[i] = a;
    pieces.push_back(b);
    return true;
  };
  // Too many corners for one physics shape: cut until each fits.
  for (size_t guard = 0; guard < 1000; ++guard) {
    auto it = std::find_if(pieces.begin(), pieces.end(), [&](const Polygon& p) { return static_cast<int>(p.size()) > maxCorners; });
    if (it == pieces.end() || !split(static_cast<size_t>(it - pieces.begin()))) break;
  }
  // Then break the largest piece until there are enough.
  for (int guard = 0; static_cast<int>(pieces.size()) < count && guard < count * 8; ++guard) {
    size_t big = 0;
    for (size_t i = 1; i < pieces.size(); ++i)
      if (std::fabs(SignedArea(pieces[i])) > std::fabs(SignedArea(pieces[big]))) big = i;
    if (std::fabs(SignedArea(pieces[big])) < total * 1e-3f) break;
    split(big);
  }
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                              [&](const Polygon& p) { return p.size() < 3 || std::fabs(SignedArea(p)) < total * 1e-5f; }),
               pieces.end());
  for (auto& p : pieces)
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  return pieces;
}

}  // namespace engine
