/*
 * Draws a textured convex polygon by moving its corners to screen pixels and cutting it into a fan
 * of triangles for the context's batch.
 */
#include "engine/render/PolygonSprite.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderContext.h"

namespace engine {

void PolygonSprite::Draw(RenderContext& ctx) {
  // Too few points, a uv count that differs from the point count, or zero alpha draws nothing; the
  // loop below reads both arrays by one index.
  if (points.size() < 3 || uvs.size() != points.size() || color.a <= 0) return;
  SDL_Texture* tex = nullptr;
  Rect tr{0, 0, 1, 1};
  float tw = 1, th = 1;
  if (sprite)
    if (const Texture* t = sprite->texture(&tr)) {
      tex = t->sdl();
      tw = static_cast<float>(t->width());
      th = static_cast<float>(t->height());
    }
  Transform* t = transform();
  Quaternion q = t->rotation();
  Vector3 sc = t->lossyScale();
  // Rotating the scaled axes once lets each corner be placed with two multiplications.
  Vector3 ax3 = q * Vector3{sc.x, 0, 0}, ay3 = q * Vector3{0, sc.y, 0};
  Vector2 o = t->position(), ax{ax3.x, ax3.y}, ay{ay3.x, ay3.y};
  SDL_Color col = RenderContext::ToSDL(color);
  std::vector<SDL_Vertex> v(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    Vector2 s = ctx.WorldToScreen(o + ax * points[i].x + ay * points[i].y);
    // A uv runs over the sprite's own rectangle, so it is mapped into that part of the texture.
    v[i] = {{s.x, s.y}, col, {(tr.x + uvs[i].x * tr.width) / tw, (tr.y + uvs[i].y * tr.height) / th}};
  }
  std::vector<int> idx;
  // Each triangle shares corner 0, which is why the outline must be convex: four points give 0,1,2
  // and 0,2,3.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<int>(i));
    idx.push_back(static_cast<int>(i + 1));
  }
  ctx.AddGeometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void PolygonSprite::Reflect(TypeBuilder<PolygonSprite>& t) {
  t.Base<Renderable>()
      .Field("sprite", &PolygonSprite::sprite)
      .Field("color", &PolygonSprite::color)
      .Field("points", &PolygonSprite::points)
      .Field("uvs", &PolygonSprite::uvs);
}

}  // namespace engine
