/*
 * Draws a flat rectangle of `size`, centred on the object and carried through its transform, in
 * the material's colour times its own. It draws nothing without a material or when that product
 * has no opacity.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace engine {

void MeshRenderer::Draw(RenderContext& ctx) {
  if (!material) return;
  const Color tint = material->color * color;
  if (tint.a <= 0) return;
  Transform* t = transform();
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  // Top-left first, then clockwise, with y up; uvs follows the same order with v running down.
  const Vector2 local[4] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
  Vector2 corners[4];
  for (int i = 0; i < 4; ++i) {
    const Vector3 w = t->TransformPoint({local[i].x, local[i].y, 0});
    corners[i] = ctx.WorldToScreen({w.x, w.y});
  }
  SDL_Texture* tex = nullptr;
  Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  if (material->mainTexture) {
    Rect r;
    const Texture* texture = material->mainTexture->texture(&r);
    if (texture && texture->sdl() && texture->width() > 0 && texture->height() > 0) {
      tex = texture->sdl();
      const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
      // The sprite may fill only part of its texture: a rect at x 64, 64 wide, in a texture 256
      // wide gives u from 0.25 to 0.5.
      uvs[0] = {r.x / tw, r.y / th};
      uvs[1] = {(r.x + r.width) / tw, r.y / th};
      uvs[2] = {(r.x + r.width) / tw, (r.y + r.height) / th};
      uvs[3] = {r.x / tw, (r.y + r.height) / th};
    }
  }
  ctx.AddQuad(tex, corners, uvs, RenderContext::ToSDL(tint));
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Base<Renderable>()
      .Field("material", &MeshRenderer::material)
      .Field("color", &MeshRenderer::color)
      .Field("size", &MeshRenderer::size);
}

}  // namespace engine
