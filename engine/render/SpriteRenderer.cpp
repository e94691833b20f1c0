/*
 * Turns a sprite into textured quads in screen space. Draw builds a 2D frame from the transform,
 * takes the local rectangle from localBounds, and cuts it up by draw mode: one quad for simple, a
 * grid of repeats for tiled, up to nine cells for sliced. The modes share one quad helper, which
 * maps local corners through the frame and sprite fractions into the sprite's part of the texture.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Digest.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderContext.h"

namespace engine {

namespace {
struct Frame2D {
  Vector2 origin, ax, ay;  // world = origin + ax * x + ay * y
  bool flipX, flipY;
  Vector2 Map(float x, float y) const {
    // Negating the local coordinate before the axes apply mirrors the picture about its pivot, so
    // flipping leaves the object's position alone.
    if (flipX) x = -x;
    if (flipY) y = -y;
    return origin + ax * x + ay * y;
  }
};
}  // namespace

Rect SpriteRenderer::localBounds() const {
  if (!sprite) return {};
  Vector2 s = drawMode == SpriteDrawMode::Simple ? sprite->size() : size;
  Vector2 p = sprite->pivot();
  // The pivot is a fraction of the drawn size and lands on the local origin: size 2 x 1 with pivot
  // (0.5, 0) gives x -1, y 0, width 2, height 1.
  return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

void SpriteRenderer::Draw(RenderContext& ctx) {
  if (!sprite || color.a <= 0) return;
  Rect tr;
  const Texture* tex = sprite->texture(&tr);
  SDL_Texture* st = tex ? tex->sdl() : nullptr;
  if (!st) return;
  Transform* t = transform();
  Quaternion q = t->rotation();
  Vector3 sc = t->lossyScale();
  // The axes are rotated in 3D and then lose their z, so a turn about the y axis narrows the
  // picture: at 60 degrees it is drawn half as wide.
  Vector3 ax3 = q * Vector3{sc.x, 0, 0}, ay3 = q * Vector3{0, sc.y, 0};
  Frame2D f{t->position(), {ax3.x, ax3.y}, {ay3.x, ay3.y}, flipX, flipY};
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  SDL_Color col = RenderContext::ToSDL(color);
  Rect b = localBounds();

  // One quad: local rect (x0,y0)-(x1,y1) showing texture fractions (u0,v0)-(u1,v1) of the sprite (v from the top).
  auto quad = [&](float x0, float y0, float x1, float y1, float u0, float vTop, float u1, float vBottom) {
    // Corners run top-left, top-right, bottom-right, bottom-left in local space, and the uv list
    // below must keep the same order.
    Vector2 c[4] = {ctx.WorldToScreen(f.Map(x0, y1)), ctx.WorldToScreen(f.Map(x1, y1)), ctx.WorldToScreen(f.Map(x1, y0)),
                    ctx.WorldToScreen(f.Map(x0, y0))};
    auto U = [&](float u) { return (tr.x + u * tr.width) / tw; };
    auto V = [&](float v) { return (tr.y + v * tr.height) / th; };
    Vector2 uv[4] = {{U(u0), V(vTop)}, {U(u1), V(vTop)}, {U(u1), V(vBottom)}, {U(u0), V(vBottom)}};
    ctx.AddQuad(st, c, uv, col);
  };

  if (drawMode == SpriteDrawMode::Simple) {
    quad(b.x, b.y, b.x + b.width, b.y + b.height, 0, 0, 1, 1);
    return;
  }
  Vector2 ss = sprite->size();
  if (drawMode == SpriteDrawMode::Tiled) {
    if (ss.x <= 0 || ss.y <= 0 || b.width <= 0 || b.height <= 0) return;
    // The small subtraction stops rounding error from adding an empty tile: a ratio of 3.00001
    // gives 3 tiles, while 2.5 still gives 3 with the last one partial.
    int nx = static_cast<int>(std::ceil(b.width / ss.x - 1e-4f)), ny = static_cast<int>(std::ceil(b.height / ss.y - 1e-4f));
    // 256 tiles need 257 edges, the size of the arrays below, so raising this cap means enlarging
    // them too.
    nx = std::min(nx, 256);
    ny = std::min(ny, 256);
    // Each tile edge is worked out once and shared by the tiles on both sides of it, so neighbours meet exactly.
    float xs[257], ys[257];
    for (int i = 0; i <= nx; ++i) xs[i] = i == nx ? b.x + b.width : std::min(b.x + i * ss.x, b.x + b.width);
    for (int j = 0; j <= ny; ++j) ys[j] = j == ny ? b.y + b.height : std::min(b.y + j * ss.y, b.y + b.height);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        // A partial tile shows only a matching part of the picture. With tiles 1 wide and a width
        // of 2.5, the last column is 0.5 wide and fu is 0.5. A cut top row keeps the picture's
        // lower part, hence v from 1 - fv to 1.
        float fu = (xs[i + 1] - xs[i]) / ss.x, fv = (ys[j + 1] - ys[j]) / ss.y;
        quad(xs[i], ys[j], xs[i + 1], ys[j + 1], 0, 1 - fv, fu, 1);
      }
    return;
  }
  // Sliced: borders in world units, shrunk together when the drawn size is smaller than both borders.
  Vector4 bd = sprite->border();
  float ppu = sprite->pixelsPerUnit();
  float l = bd.x / ppu, bo = bd.y / ppu, r = bd.z / ppu, to = bd.w / ppu;
  // Two borders of 0.5 in a width of 0.5 give kx 0.5, so each is drawn 0.25 wide and the middle
  // column vanishes.
  float kx = (l + r) > b.width && (l + r) > 0 ? b.width / (l + r) : 1.0f;
  float ky = (bo + to) > b.height && (bo + to) > 0 ? b.height / (bo + to) : 1.0f;
  float xs[4] = {b.x, b.x + l * kx, b.x + b.width - r * kx, b.x + b.width};
  float ys[4] = {b.y, b.y + bo * ky, b.y + b.height - to * ky, b.y + b.height};
  // Fractions use the unshrunk borders, so a shrunk border is squeezed rather than cropped.
  float us[4] = {0, ss.x > 0 ? l / ss.x : 0, ss.x > 0 ? 1 - r / ss.x : 1, 1};
  float vs[4] = {1, ss.y > 0 ? 1 - bo / ss.y : 1, ss.y > 0 ? to / ss.y : 0, 0};  // from the top
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Skips cells without area, such as those of a zero border or a squeezed-out middle.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j]);
    }
}

// Covers the fields of this component that Draw reads, but not the transform. A new field that
// alters the drawing must be added here, or the digest will not change with it.
uint64_t SpriteRenderer::LookDigest() const {
  Digest d;
  d.Add(sprite.get()).Add(color).Add(flipX).Add(flipY).Add(drawMode).Add(size);
  return d.value();
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Base<Renderable>()
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("drawMode", &SpriteRenderer::drawMode)
      .Field("size", &SpriteRenderer::size);
}

}  // namespace engine
