#include "engine/render/InkStroke.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Digest.h"
#include "engine/core/GameObject.h"
#include "engine/render/InkBrush.h"
#include "engine/platform/Window.h"
#include "engine/render/Texture.h"
#include "engine/render/RenderContext.h"

namespace engine {

namespace {
// Every part of a stroke is drawn from one texture, in quads of one colour each, so that the software
// renderer copies the axis-aligned ones as rectangles instead of filling triangles, and consecutive
// strokes batch: the brush along the top (InkBrush, one repeat), and below it a round pool fading out,
// a ramp from full to nothing (the shadow) and a solid block (the wash).
constexpr int kAtlasW = InkBrush::kWidth, kBrushH = InkBrush::kHeight, kAtlasH = kBrushH + 64;
constexpr float kPoolU0 = 0, kRampU0 = 64, kSolidU0 = 128;  // texel x of each 64 x 64 piece under the brush

struct Atlas {
  unsigned generation = 0;
  TexturePtr texture;
};

SDL_Texture* AtlasTexture() {
  if (!Window::sdlRenderer()) return nullptr;
  static Atlas a;
  if (a.texture && a.generation == Window::rendererGeneration()) return a.texture->sdl();
  std::vector<uint8_t> px(static_cast<size_t>(kAtlasW) * kAtlasH * 4, 0);
  const std::vector<uint8_t> brush = InkBrush::Pixels(0);
  std::copy(brush.begin(), brush.end(), px.begin());
  auto set = [&](int x, int y, float alpha) {
    uint8_t* p = &px[(static_cast<size_t>(y) * kAtlasW + x) * 4];
    p[0] = p[1] = p[2] = 255;
    p[3] = static_cast<uint8_t>(std::lround(255.0f * std::clamp(alpha, 0.0f, 1.0f)));
  };
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = ((x + 0.5f) / 32.0f - 1.0f) / 0.9f, dy = ((y + 0.5f) / 32.0f - 1.0f) / 0.9f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float pool = r >= 1 ? 0.0f : (1 - r * r) * (1 - r * r);
      set(static_cast<int>(kPoolU0) + x, kBrushH + y, pool);
      set(static_cast<int>(kRampU0) + x, kBrushH + y, 1.0f - (y - 2.0f) / 60.0f);
      set(static_cast<int>(kSolidU0) + x, kBrushH + y, 1.0f);
    }
  a.texture = Texture::FromRGBA(px.data(), kAtlasW, kAtlasH, true);
  a.generation = Window::rendererGeneration();
  return a.texture ? a.texture->sdl() : nullptr;
}

// Pieces are at most this long along the stroke (local units): the software renderer fills a triangle by
// walking its bounding box, so a long slanted one would cost a large part of the screen.
constexpr float kPiece = 1.0f;

/// Texture coordinates of texel position (x, y) of the atlas.
Vector2 AtlasUV(float x, float y) { return {x / kAtlasW, y / kAtlasH}; }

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
  SDL_Texture* tex = AtlasTexture();
  if (!tex) return;
  Transform* t = transform();
  const Quaternion q = t->rotation();
  const Vector3 sc = t->lossyScale();
  const Vector3 ax3 = q * Vector3{sc.x, 0, 0}, ay3 = q * Vector3{0, sc.y, 0};
  const Vector2 o = t->position(), ax{ax3.x, ax3.y}, ay{ay3.x, ay3.y};
  auto world = [&](Vector2 p) { return ctx.WorldToScreen(o + ax * p.x + ay * p.y); };
  // A quad of one colour (corners in order round it) with its texture coordinates.
  auto quad = [&](const Vector2 (&c)[4], const Vector2 (&uv)[4], SDL_Color col) {
    const Vector2 s[4] = {world(c[0]), world(c[1]), world(c[2]), world(c[3])};
    ctx.AddQuad(tex, s, uv, col);
  };
  // A convex polygon of one colour, fanned from its first corner.
  auto polygon = [&](const std::vector<Vector2>& poly, const std::vector<Vector2>& uv, SDL_Color col) {
    if (poly.size() == 4) {
      quad({poly[0], poly[1], poly[2], poly[3]}, {uv[0], uv[1], uv[2], uv[3]}, col);
      return;
    }
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vector2 p = world(poly[i]);
      v.push_back({{p.x, p.y}, col, {uv[i].x, uv[i].y}});
    }
    for (size_t i = 1; i + 1 < poly.size(); ++i)
      for (int k : {0, static_cast<int>(i), static_cast<int>(i + 1)}) idx.push_back(k);
    ctx.AddGeometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  };

  // The shadow: every edge facing the way it falls swept along it, the ramp running from the edge's
  // colour to nothing. Neighbouring edges share their swept corners, so the wash has no gaps.
  if (shadowColor.a > 0 && (shadow.x != 0 || shadow.y != 0)) {
    const SDL_Color col = RenderContext::ToSDL(shadowColor);
    // The ramp's piece is used inset from its borders (the filter would blend in its neighbours) and
    // across a width, so the software renderer's copy has a real source rectangle.
    const Vector2 topL = AtlasUV(kRampU0 + 8, kBrushH + 2), topR = AtlasUV(kRampU0 + 56, kBrushH + 2);
    const Vector2 botR = AtlasUV(kRampU0 + 56, kBrushH + 62), botL = AtlasUV(kRampU0 + 8, kBrushH + 62);
    for (size_t i = 0; i < n; ++i) {
      const Vector2 a = points[i], b = points[(i + 1) % n];
      const Vector2 outward{b.y - a.y, -(b.x - a.x)};  // counter-clockwise: the outside is on the right
      if (outward.x * shadow.x + outward.y * shadow.y <= 0) continue;
      const int pieces = std::max(1, static_cast<int>(std::ceil((b - a).magnitude() / kPiece)));
      for (int k = 0; k < pieces; ++k) {
        const Vector2 p0 = a + (b - a) * (static_cast<float>(k) / pieces);
        const Vector2 p1 = a + (b - a) * (static_cast<float>(k + 1) / pieces);
        quad({p0, p1, p1 + shadow, p0 + shadow}, {topL, topR, botR, botL}, col);
      }
    }
  }
  // A stroke of no ink is only its shadow (drawn on a layer under the figures).
  if (color.a <= 0) return;

  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (const Vector2& p : points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }

  // The wet wash over the whole outline, in short pieces.
  const Vector2 solid = AtlasUV(kSolidU0 + 32, kBrushH + 32);
  const SDL_Color washColor = RenderContext::ToSDL(Color(color.r, color.g, color.b, color.a * wash));
  for (float k = std::floor(minX / kPiece); wash > 0 && k * kPiece < maxX; k += 1) {
    const std::vector<Vector2> slice = ClipSlab(points, k * kPiece, (k + 1) * kPiece);
    if (slice.size() >= 3) polygon(slice, std::vector<Vector2>(slice.size(), solid), washColor);
  }

  // Ink pooled at both ends, set in from each end along the stroke's middle so it stays on the stroke;
  // longer than wide, as the brush slows into an end and the ink gathers along it.
  const float half = (maxY - minY) * 0.5f, midY = (minY + maxY) * 0.5f;
  float xs = 0, xe = 0;
  if (pool > 0 && SpanAt(points, midY, xs, xe) && xe - xs > 2 * pool) {
    const SDL_Color ink = RenderContext::ToSDL(color);
    const float rx = std::min(pool * 1.8f, (xe - xs) * 0.3f), ry = std::min(pool, half * 0.95f);
    const Vector2 uv[4] = {AtlasUV(kPoolU0 + 2, kBrushH + 62), AtlasUV(kPoolU0 + 62, kBrushH + 62),
                           AtlasUV(kPoolU0 + 62, kBrushH + 2), AtlasUV(kPoolU0 + 2, kBrushH + 2)};
    for (float cx : {xs + rx, xe - rx})
      quad({Vector2{cx - rx, midY - ry}, Vector2{cx + rx, midY - ry}, Vector2{cx + rx, midY + ry},
            Vector2{cx - rx, midY + ry}},
           {uv[0], uv[1], uv[2], uv[3]}, ink);
  }

  // Dry-brush bristles along the stroke; the brush's ragged edges reach the outline on both sides. SDL
  // does not wrap textures, so the outline is cut at every whole repeat and each slice maps one repeat.
  const SDL_Color ink = RenderContext::ToSDL(Color(color.r, color.g, color.b, color.a * bristles));
  const float span = std::max(maxY - minY, 1e-4f);
  const float len = std::max(repeat, 0.01f);
  const int pieces = std::max(1, static_cast<int>(std::ceil(len / kPiece)));  // each repeat in short pieces
  for (float k = std::floor(minX / len); bristles > 0 && k * len < maxX; k += 1)
    for (int m = 0; m < pieces; ++m) {
      const float x0 = (k + static_cast<float>(m) / pieces) * len, x1 = (k + static_cast<float>(m + 1) / pieces) * len;
      if (x1 <= minX || x0 >= maxX) continue;
      const std::vector<Vector2> slice = ClipSlab(points, x0, x1);
      if (slice.size() < 3) continue;
      std::vector<Vector2> uv;
      for (const Vector2& p : slice) {
        const float u = std::clamp(p.x / len - k, 0.0f, 1.0f);
        const float v = 0.08f + 0.84f * (maxY - p.y) / span;
        uv.push_back(AtlasUV(0.5f + u * (kAtlasW - 1), 0.5f + v * (kBrushH - 1)));
      }
      polygon(slice, uv, ink);
    }
}

uint64_t InkStroke::LookDigest() const {
  Digest d;
  d.Bytes(points.data(), points.size() * sizeof(Vector2));
  d.Add(points.size()).Add(color).Add(wash).Add(bristles).Add(repeat).Add(pool).Add(shadow).Add(shadowColor);
  return d.value();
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
