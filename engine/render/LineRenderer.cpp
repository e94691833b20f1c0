/*
 * Turns a list of points into one coloured, optionally textured ribbon of quads that follows them
 * at a varying width. Draw takes texture and tiling from the material, brings the points into 2D
 * world space and measures the distance along them; that distance then drives width, colour and
 * texture position alike. Segments are cut into quads where the texture would start again, and the
 * quads go to the render context in one call.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/InkBrush.h"
#include "engine/render/RenderContext.h"

namespace engine {

LineRenderer::LineRenderer() : widthCurve(AnimationCurve::Constant(0, 1, 1)) {}

// A negative count is taken as 0, since the cast to size_t would turn it into a huge size.
void LineRenderer::set_positionCount(int n) { positions.resize(static_cast<size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int i, Vector3 p) {
  if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vector3{};
}

// The multiplier goes back to 1 because Draw multiplies it in; left at 0.1, a width of 2 would
// come out as 0.2.
void LineRenderer::SetWidths(float a, float b) {
  widthMultiplier = 1;
  widthCurve = AnimationCurve::Linear(0, a, 1, b);
}

float LineRenderer::length() const {
  float s = 0;
  for (size_t i = 1; i < positions.size(); ++i) s += Vector3::Distance(positions[i - 1], positions[i]);
  if (loop && positions.size() > 2) s += Vector3::Distance(positions.back(), positions.front());
  return s;
}

void LineRenderer::Draw(RenderContext& ctx) {
  if (positions.size() < 2 || widthMultiplier <= 0) return;
  const bool ink = material && material->shader == "Ink";
  SDL_Texture* tex = nullptr;
  Vector4 tiling{1, 1, 0, 0};
  Color tint = material ? material->color : Color::white();
  if (ink) {
    float disappear = material->GetFloat("_disappear");
    tex = InkBrush::TextureFor(disappear);
    if (!tex) return;  // fully dissolved, or nothing to draw with
    if (material->HasVector("_tilling")) tiling = material->GetVector("_tilling");
  } else if (material && material->mainTexture) {
    const Texture* t = material->mainTexture->texture();
    tex = t ? t->sdl() : nullptr;
  }

  // World points, dropping repeats that would give no direction.
  std::vector<Vector2> pts;
  pts.reserve(positions.size() + 1);
  Transform* tr = transform();
  for (auto& p : positions) {
    Vector2 w = useWorldSpace ? Vector2(p) : Vector2(tr->TransformPoint(p));
    if (pts.empty() || (w - pts.back()).sqrMagnitude() > 1e-12f) pts.push_back(w);
  }
  if (loop && pts.size() > 2) pts.push_back(pts.front());
  if (pts.size() < 2) return;
  const size_t n = pts.size();
  std::vector<float> s(n, 0.0f);
  for (size_t i = 1; i < n; ++i) s[i] = s[i - 1] + Vector2::Distance(pts[i - 1], pts[i]);
  const float total = s.back();
  if (total <= 0) return;

  // Mitred normals at every point, limited so sharp turns do not spike.
  std::vector<Vector2> normal(n);
  // The mitre is the mean direction of the two normals, lengthened by 1 / cos of half the turn so
  // the strip keeps its width: a right angle gives c = 0.707 and a length of 1.414. The floor of
  // 0.5 caps the length at 2.
  for (size_t i = 0; i < n; ++i) {
    Vector2 dIn = i > 0 ? (pts[i] - pts[i - 1]).normalized() : (pts[1] - pts[0]).normalized();
    Vector2 dOut = i + 1 < n ? (pts[i + 1] - pts[i]).normalized() : dIn;
    Vector2 nIn{-dIn.y, dIn.x}, nOut{-dOut.y, dOut.x};
    Vector2 m = (nIn + nOut).normalized();
    // A line doubling straight back has normals that cancel, so the outgoing one stands in.
    if (m.sqrMagnitude() < 1e-6f) m = nOut;
    float c = Vector2::Dot(m, nOut);
    normal[i] = m * (1.0f / std::max(c, 0.5f));
  }

  struct Sample {
    Vector2 p, nrm;
    float s;
  };
  auto sampleAt = [&](size_t seg, float along) {
    float segLen = s[seg + 1] - s[seg];
    float t = segLen > 0 ? (along - s[seg]) / segLen : 0;
    // Left unnormalised, so at constant width a cut inside a segment lies on the straight edge
    // between its mitred ends.
    Vector2 nm = (normal[seg] * (1 - t) + normal[seg + 1] * t);
    return Sample{pts[seg] + (pts[seg + 1] - pts[seg]) * t, nm, along};
  };
  auto widthAt = [&](float along) { return widthMultiplier * widthCurve.Evaluate(along / total); };
  auto colorAt = [&](float along) { return Color::Lerp(startColor, endColor, along / total) * tint; };

  // Cut the strip wherever the texture's U passes a whole repeat, since SDL cannot wrap textures.
  const float repeats = ink ? std::max(tiling.x, 1e-3f) : 1.0f;
  const float uOffset = ink ? tiling.z : 0.0f;
  // Scales V about the middle of the texture: 0.5 shows 0.25 to 0.75.
  const float vScale = ink ? (tiling.y != 0 ? tiling.y : 1.0f) : 1.0f;
  auto U = [&](float along) { return along / total * repeats + uOffset; };

  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  // Width and colour are read at the two ends only and run straight between them, so a bend in
  // widthCurve inside a long quad does not show.
  auto emitQuad = [&](const Sample& a, const Sample& b, float ua, float ub) {
    float wa = widthAt(a.s) * 0.5f, wb = widthAt(b.s) * 0.5f;
    SDL_Color ca = RenderContext::ToSDL(colorAt(a.s)), cb = RenderContext::ToSDL(colorAt(b.s));
    Vector2 p0 = ctx.WorldToScreen(a.p + a.nrm * wa), p1 = ctx.WorldToScreen(a.p - a.nrm * wa);
    Vector2 p2 = ctx.WorldToScreen(b.p - b.nrm * wb), p3 = ctx.WorldToScreen(b.p + b.nrm * wb);
    int base = static_cast<int>(verts.size());
    float v0 = 0.5f - 0.5f * vScale, v1 = 0.5f + 0.5f * vScale;
    verts.push_back({{p0.x, p0.y}, ca, {ua, v0}});
    verts.push_back({{p1.x, p1.y}, ca, {ua, v1}});
    verts.push_back({{p2.x, p2.y}, cb, {ub, v1}});
    verts.push_back({{p3.x, p3.y}, cb, {ub, v0}});
    int q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    idx.insert(idx.end(), q, q + 6);
  };

  for (size_t seg = 0; seg + 1 < n; ++seg) {
    float a = s[seg], b = s[seg + 1];
    if (b <= a) continue;
    float cur = a;
    while (cur < b - 1e-6f) {
      float uc = U(cur);
      // The small addition keeps a cut that rounding left just short of a whole number from
      // falling in the tile already finished.
      float tile = std::floor(uc + 1e-6f);
      float next = b;
      // With a length of 4, 2 repeats and no offset, the first cut falls at 1 / 2 * 4 = 2, so U
      // runs 0 to 1 on each half.
      if (tex) {
        // Along-distance where U reaches the next whole number.
        float boundary = (tile + 1 - uOffset) / repeats * total;
        if (boundary < next) next = boundary;
        // Rounding can put the boundary at or behind cur; the small step forward keeps the loop
        // from standing still.
        if (next <= cur) next = std::min(b, cur + 1e-4f);
      }
      Sample sa = sampleAt(seg, cur), sb = sampleAt(seg, next);
      float ua = tex ? uc - tile : 0, ub = tex ? U(next) - tile : 1;
      emitQuad(sa, sb, ua, std::min(ub, 1.0f));
      cur = next;
    }
  }
  ctx.AddGeometry(tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Base<Renderable>()
      .Field("positions", &LineRenderer::positions)
      .Field("widthMultiplier", &LineRenderer::widthMultiplier)
      .Field("widthCurve", &LineRenderer::widthCurve)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("material", &LineRenderer::material);
}

}  // namespace engine
