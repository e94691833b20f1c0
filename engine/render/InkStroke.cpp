#include "engine/render/InkStroke.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/InkBrush.h"
#include "engine/render/RenderContext.h"

namespace engine {

namespace {
constexpr int kPoolSides = 14;

// The part of the convex polygon `in` with x0 <= x <= x1.
std::vector<Vector2> ClipSlab(const std::vector<Vector2>& in, float x0, float x1) {
  auto clip = [](const std::vector<Vector2>& poly, float x, float side) {
    std::vector<Vector2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool ain = (a.x - x) * side >= 0, bin = (b.x - x) * side >= 0;
      if (ain) out.push_back(a);
      if (ain != bin) {
        const float k = (x - a.x) / (b.x - a.x);
        out.push_back({x, a.y + (b.y - a.y) * k});
      }
    }
    return out;
  };
  std::vector<Vector2> left = clip(in, x0, 1.0f);
  return left.size() < 3 ? left : clip(left, x1, -1.0f);
}

// Where the line y = `y` enters and leaves the convex polygon, along x; false when it misses.
bool SpanAt(const std::vector<Vector2>& poly, float y, float& xs, float& xe) {
  xs = 1e30f, xe = -1e30f;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
    if ((a.y - y) * (b.y - y) > 0 || a.y == b.y) continue;
    const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    xs = std::min(xs, x), xe = std::max(xe, x);
  }
  return xs < xe;
}
}  // namespace

void InkStroke::Draw(RenderContext& ctx) {
  const size_t n = points.size();
  if (n < 3) return;
  Transform* t = transform();
  const Quaternion q = t->rotation();
  const Vector3 sc = t->lossyScale();
  const Vector3 ax3 = q * Vector3{sc.x, 0, 0}, ay3 = q * Vector3{0, sc.y, 0};
  const Vector2 o = t->position(), ax{ax3.x, ax3.y}, ay{ay3.x, ay3.y};
  auto world = [&](Vector2 p) { return ctx.WorldToScreen(o + ax * p.x + ay * p.y); };
  auto vert = [](Vector2 s, SDL_Color c, Vector2 uv = {0, 0}) { return SDL_Vertex{{s.x, s.y}, c, {uv.x, uv.y}}; };

  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  auto flush = [&](SDL_Texture* tex) {
    if (!idx.empty()) ctx.AddGeometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    v.clear();
    idx.clear();
  };

  // The shadow: every edge facing the way it falls swept along it, from the edge's colour to nothing.
  // Neighbouring edges share their swept corners, so the wash has no gaps.
  if (shadowColor.a > 0 && (shadow.x != 0 || shadow.y != 0)) {
    SDL_Color edge = RenderContext::ToSDL(shadowColor), clear = edge;
    clear.a = 0;
    for (size_t i = 0; i < n; ++i) {
      const Vector2 a = points[i], b = points[(i + 1) % n];
      const Vector2 outward{b.y - a.y, -(b.x - a.x)};  // counter-clockwise: the outside is on the right
      if (outward.x * shadow.x + outward.y * shadow.y <= 0) continue;
      const int base = static_cast<int>(v.size());
      v.push_back(vert(world(a), edge));
      v.push_back(vert(world(b), edge));
      v.push_back(vert(world(b + shadow), clear));
      v.push_back(vert(world(a + shadow), clear));
      for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
  }

  // A stroke of no ink is only its shadow (drawn on a layer under the figures).
  if (color.a <= 0) {
    flush(nullptr);
    return;
  }

  // The wet wash over the whole outline.
  SDL_Color washColor = RenderContext::ToSDL(Color(color.r, color.g, color.b, color.a * wash));
  {
    const int base = static_cast<int>(v.size());
    for (const Vector2& p : points) v.push_back(vert(world(p), washColor));
    for (size_t i = 1; i + 1 < n; ++i)
      for (int k : {0, static_cast<int>(i), static_cast<int>(i + 1)}) idx.push_back(base + k);
  }

  // Ink pooled at both ends: a dark centre fading out, set in from each end along the stroke's middle by
  // the pool's radius so it stays on the stroke.
  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (const Vector2& p : points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  const float half = (maxY - minY) * 0.5f, midY = (minY + maxY) * 0.5f;
  float xs = 0, xe = 0;
  if (pool > 0 && SpanAt(points, midY, xs, xe) && xe - xs > 2 * pool) {
    // Longer than wide: the brush slows into an end and the ink gathers along it.
    SDL_Color dark = RenderContext::ToSDL(color), rim = dark;
    dark.a = static_cast<uint8_t>(std::lround(255.0f * color.a));
    rim.a = 0;
    const float ry = std::min(pool, half * 0.95f);
    const float rx = std::min(pool * 1.8f, (xe - xs) * 0.3f);
    for (float cx : {xs + rx, xe - rx}) {
      const int base = static_cast<int>(v.size());
      v.push_back(vert(world({cx, midY}), dark));
      for (int k = 0; k < kPoolSides; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / kPoolSides;
        v.push_back(vert(world({cx + rx * std::cos(a), midY + ry * std::sin(a)}), rim));
      }
      for (int k = 0; k < kPoolSides; ++k)
        for (int m : {0, 1 + k, 1 + (k + 1) % kPoolSides}) idx.push_back(base + m);
    }
  }
  flush(nullptr);

  // Dry-brush bristles along the stroke; the brush's ragged edges reach the outline on both sides. SDL
  // does not wrap textures, so the outline is cut at every whole repeat and each slice maps one repeat.
  if (SDL_Texture* tex = InkBrush::TextureFor(0)) {
    SDL_Color ink = RenderContext::ToSDL(Color(color.r, color.g, color.b, color.a * bristles));
    const float span = std::max(maxY - minY, 1e-4f);
    const float len = std::max(repeat, 0.01f);
    for (float k = std::floor(minX / len); k * len < maxX; k += 1) {
      const std::vector<Vector2> slice = ClipSlab(points, k * len, (k + 1) * len);
      if (slice.size() < 3) continue;
      const int base = static_cast<int>(v.size());
      for (const Vector2& p : slice) {
        const float u = std::clamp(p.x / len - k, 0.0f, 1.0f);
        v.push_back(vert(world(p), ink, {u, 0.08f + 0.84f * (maxY - p.y) / span}));
      }
      for (size_t i = 1; i + 1 < slice.size(); ++i)
        for (int m : {0, static_cast<int>(i), static_cast<int>(i + 1)}) idx.push_back(base + m);
    }
    flush(tex);
  }
}

void InkStroke::Reflect(TypeBuilder<InkStroke>& t) {
  t.Base<Renderable>()
      .Field("points", &InkStroke::points)
      .Field("color", &InkStroke::color)
      .Field("wash", &InkStroke::wash)
      .Field("bristles", &InkStroke::bristles)
      .Field("repeat", &InkStroke::repeat)
      .Field("pool", &InkStroke::pool)
      .Field("shadow", &InkStroke::shadow)
      .Field("shadowColor", &InkStroke::shadowColor);
}

}  // namespace engine
