/*
 * Builds a frame in layers and holds it until it is presented. RenderFrame sorts the renderables,
 * draws them through a RenderContext or as cached tiles, passes the picture through the lens
 * distortion when that is on, then adds vignette, flash, overlays and debug panel. A single static
 * state object keeps the overlays, the figures of the last frame and the cached SDL resources. The
 * framePending flag links the steps: RenderFrame sets it, ReadPixels draws a frame only when it is
 * clear, and Present clears it.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/BackdropCache.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderDebug.h"
#include "engine/render/Renderable.h"
#include "engine/render/ScreenEffects.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Volume.h"

namespace engine {

namespace {
struct Overlay {
  int id, order;
  std::function<void()> fn;
};
struct RendererState {
  std::vector<Overlay> overlays;
  int nextId = 1;
  bool framePending = false;
  int frames = 0, drawCalls = 0, drawn = 0, culled = 0;
  int overlayCalls = 0, overlayTriangles = 0;
  // Lens distortion draws the world into this first.
  SDL_Texture* target = nullptr;
  int targetW = 0, targetH = 0;
  // The window's renderer generation in which the target was made; a different current value means
  // the texture belongs to an earlier renderer.
  unsigned targetGen = 0;
  // The vignette's picture, remade when its look changes.
  TexturePtr vignette;
  Vignette vignetteLook;
  float vignetteAspect = 0;
  unsigned vignetteGen = 0;
  // On a graphics device: the vignette's mesh for this look and frame size.
  std::vector<SDL_Vertex> vignetteMesh;
  std::vector<int> vignetteIndices;
  int vignetteMeshW = 0, vignetteMeshH = 0;
  // The static runs of the draw list, drawn once into tiles.
  BackdropCache backdrop;
  bool backdropEnabled = true;
  // Scratch list for one static run, kept here so its memory is reused from frame to frame.
  std::vector<Renderable*> run;
};
RendererState& R() {
  static RendererState s;
  return s;
}

// Sort keys are gathered once per renderable, so the comparisons need no layer name lookups or
// virtual SortDepth calls.
struct DrawItem {
  Renderable* r;
  int layer, order;
  float depth;
  uint64_t serial;
};

// Works on a copy of the volume's vignette with the intensity scaled by its weight, so 0.4 at
// weight 0.5 becomes 0.2. That scaled copy is also what the cached look is compared with. The
// software renderer gets a small texture stretched over the frame, other devices a mesh.
void DrawVignette(SDL_Renderer* ren, int w, int h) {
  Volume* vol = Volume::Current();
  if (!vol || !Volume::vignetteEnabled()) return;
  Vignette v = vol->vignette();
  v.set_intensity(v.intensity() * Mathf::Clamp01(vol->weight));
  if (!v.active || v.intensity() <= 0) return;
  auto& s = R();
  float aspect = static_cast<float>(w) / static_cast<float>(h);
  SDL_RendererInfo info;
  const bool software = SDL_GetRendererInfo(ren, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!software) {
    // On a graphics device the darkening is a mesh of vertex colours (the coverage at each grid point, shaded
    // between them), not a screen-sized texture lookup per pixel: the same picture within a level or two of
    // 255, at a fraction of the cost where the device is a software rasteriser.
    if (!(s.vignetteLook == v) || s.vignetteMeshW != w || s.vignetteMeshH != h || s.vignetteMesh.empty()) {
      // 64 by 36 cells need 65 by 37 points, 2405 vertices in all.
      const int GX = 64, GY = 36;
      SDL_Color c = RenderContext::ToSDL(v.color);
      s.vignetteMesh.clear();
      s.vignetteIndices.clear();
      for (int j = 0; j <= GY; ++j)
        for (int i = 0; i <= GX; ++i) {
          const float u = static_cast<float>(i) / GX, t = static_cast<float>(j) / GY;
          // Rows run downwards on the screen while Coverage is given a height that runs upwards,
          // hence 1 - t.
          const float a = v.Coverage({u, 1.0f - t}, aspect);
          s.vignetteMesh.push_back({{u * static_cast<float>(w), t * static_cast<float>(h)},
                                    {c.r, c.g, c.b, static_cast<Uint8>(std::lround(a * c.a))},
                                    {0, 0}});
        }
      for (int j = 0; j < GY; ++j)
        for (int i = 0; i < GX; ++i) {
          // The corners of a cell in a row-by-row grid of 65 points: for j = 1, i = 0 they are 65,
          // 66, 130 and 131.
          const int a = j * (GX + 1) + i, b = a + 1, cc = a + GX + 1, d = cc + 1;
          if (s.vignetteMesh[a].color.a == 0 && s.vignetteMesh[b].color.a == 0 && s.vignetteMesh[cc].color.a == 0 &&
              s.vignetteMesh[d].color.a == 0)
            continue;  // clear in the middle: nothing to blend
          s.vignetteIndices.insert(s.vignetteIndices.end(), {a, b, d, a, d, cc});
        }
      s.vignetteLook = v;
      s.vignetteMeshW = w;
      s.vignetteMeshH = h;
    }
    if (!s.vignetteIndices.empty())
      SDL_RenderGeometry(ren, nullptr, s.vignetteMesh.data(), static_cast<int>(s.vignetteMesh.size()),
                         s.vignetteIndices.data(), static_cast<int>(s.vignetteIndices.size()));
    return;
  }
  // The picture depends on the frame's aspect and not its size, so a resize that keeps the
  // proportions reuses it. A new renderer generation forces a remake, since a texture belongs to
  // the renderer that created it.
  if (!s.vignette || !s.vignette->valid() || s.vignetteGen != Window::rendererGeneration() || !(s.vignetteLook == v) ||
      std::fabs(s.vignetteAspect - aspect) > 1e-3f) {
    // The height follows the frame's shape: at 1920 by 1080 it is 192 / 1.778 = 108. The clamp
    // bounds it for very wide or very tall windows.
    const int TW = 192, TH = std::clamp(static_cast<int>(std::lround(TW / aspect)), 16, 512);
    std::vector<uint8_t> px(static_cast<size_t>(TW) * TH * 4);
    SDL_Color c = RenderContext::ToSDL(v.color);
    for (int y = 0; y < TH; ++y)
      for (int x = 0; x < TW; ++x) {
        // Sampled at the texel's centre, hence the half added to x and y.
        float a = v.Coverage({(x + 0.5f) / TW, 1.0f - (y + 0.5f) / TH}, aspect);
        size_t i = (static_cast<size_t>(y) * TW + x) * 4;
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = static_cast<uint8_t>(std::lround(a * c.a));
      }
    s.vignette = Texture::FromRGBA(px.data(), TW, TH, true);
    s.vignetteLook = v;
    s.vignetteAspect = aspect;
    s.vignetteGen = Window::rendererGeneration();
  }
  if (s.vignette && s.vignette->sdl()) SDL_RenderCopy(ren, s.vignette->sdl(), nullptr, nullptr);
}

// Stretches src over the frame as a grid whose positions are regular and whose texture coordinates
// are pulled towards or away from the centre. With intensity 0.4, k is 0.2; at cx = 0.5, cy = 0,
// r2 is 0.125 and f is 0.825, so u becomes 0.706 instead of 0.75 and the middle looks larger. In
// the corners r2 is 1 and f is 1.
void DrawDistorted(SDL_Renderer* ren, SDL_Texture* src, int w, int h, float intensity) {
  const int GX = 32, GY = 18;
  std::vector<SDL_Vertex> v;
  v.reserve((GX + 1) * (GY + 1));
  float k = intensity * 0.5f;
  for (int j = 0; j <= GY; ++j)
    for (int i = 0; i <= GX; ++i) {
      float cx = static_cast<float>(i) / GX * 2 - 1, cy = static_cast<float>(j) / GY * 2 - 1;
      float r2 = Mathf::Clamp01((cx * cx + cy * cy) * 0.5f);
      // Edges stay put; the middle is magnified (positive) or shrunk (negative).
      float f = 1.0f - k * (1.0f - r2);
      float sx = Mathf::Clamp(cx * f, -1.0f, 1.0f), sy = Mathf::Clamp(cy * f, -1.0f, 1.0f);
      // Half a texel inside the picture: the software renderer reads the texel past the edge at exactly 1.
      float u = Mathf::Clamp((sx + 1) * 0.5f, 0.5f / static_cast<float>(w), 1.0f - 0.5f / static_cast<float>(w));
      float t = Mathf::Clamp((sy + 1) * 0.5f, 0.5f / static_cast<float>(h), 1.0f - 0.5f / static_cast<float>(h));
      v.push_back({{(cx + 1) * 0.5f * static_cast<float>(w), (cy + 1) * 0.5f * static_cast<float>(h)}, {255, 255, 255, 255}, {u, t}});
    }
  std::vector<int> idx;
  idx.reserve(GX * GY * 6);
  // Every cell's first triangle, then every second one: the software renderer turns two neighbouring triangles
  // that look like a rectangle into a whole-pixel copy, which truncates and leaves cracks between the cells.
  for (int half = 0; half < 2; ++half)
    for (int j = 0; j < GY; ++j)
      for (int i = 0; i < GX; ++i) {
        int a = j * (GX + 1) + i, b = a + 1, c = a + GX + 1, d = c + 1;
        int q[2][3] = {{a, b, d}, {a, d, c}};
        idx.insert(idx.end(), q[half], q[half] + 3);
      }
  SDL_RenderGeometry(ren, src, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}
}  // namespace

SDL_Renderer* Renderer::sdl() { return Window::sdlRenderer(); }
int Renderer::width() { return Window::sdlRenderer() ? Window::width() : 0; }
int Renderer::height() { return Window::sdlRenderer() ? Window::height() : 0; }
int Renderer::framesRendered() { return R().frames; }
// RenderFrame reads this flag while it looks for static runs; with it off each renderable draws
// itself.
void Renderer::SetBackdropCache(bool enabled) {
  R().backdropEnabled = enabled;
  if (!enabled) R().backdrop.Clear();
}
const BackdropCache& Renderer::backdrop() { return R().backdrop; }
int Renderer::lastDrawCalls() { return R().drawCalls; }
int Renderer::lastDrawnCount() { return R().drawn; }
int Renderer::lastCulledQuads() { return R().culled; }
int Renderer::overlayDrawCalls() { return R().overlayCalls; }
// Rounded up, so 3 triangles count as 2 quads.
int Renderer::overlayQuads() { return (R().overlayTriangles + 1) / 2; }
void Renderer::CountOverlayGeometry(int triangles) {
  ++R().overlayCalls;
  R().overlayTriangles += triangles;
}

void Renderer::RenderFrame() {
  SDL_Renderer* ren = Window::sdlRenderer();
  auto& s = R();
  const int w = Window::width(), h = Window::height();
  // An early return leaves framePending and the frame count as they were, so Present has nothing
  // new to show.
  if (!ren || w <= 0 || h <= 0) return;
  // Rasterise sprites at about the screen's pixels per world unit at the usual camera size (5), in steps
  // so that small resizes do not remake every picture.
  Sprite::SetDensity(Sprite::DensityForScreenHeight(h));

  Camera* cam = Camera::main();
  Vector2 camPos = cam ? Vector2(cam->transform()->position()) : Vector2{};
  // Without a main camera the view is centred on the origin with size 5.
  float ortho = cam ? cam->orthographicSize : 5.0f;
  Color bg = cam ? cam->backgroundColor : Color{0xF2 / 255.0f, 0xEB / 255.0f, 0xDD / 255.0f, 1};

  float distortion = ScreenEffects::lensDistortion();
  bool distort = std::fabs(distortion) > 1e-3f;
  if (distort) {
    if (!s.target || s.targetW != w || s.targetH != h || s.targetGen != Window::rendererGeneration()) {
      // Destroying a renderer frees its textures too, so a target from an earlier generation is
      // only forgotten, not destroyed again.
      if (s.target && s.targetGen == Window::rendererGeneration()) SDL_DestroyTexture(s.target);
      s.target = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      s.targetW = w;
      s.targetH = h;
      s.targetGen = Window::rendererGeneration();
      if (s.target) SDL_SetTextureScaleMode(s.target, SDL_ScaleModeLinear);
    }
    // If the target can't be made or bound, the frame is drawn straight to the window without
    // distortion.
    if (!s.target || SDL_SetRenderTarget(ren, s.target) != 0) distort = false;
  }

  SDL_RenderSetClipRect(ren, nullptr);
  SDL_Color c = RenderContext::ToSDL(bg);
  SDL_SetRenderDrawColor(ren, c.r, c.g, c.b, 255);
  SDL_RenderClear(ren);

  std::vector<DrawItem> items;
  items.reserve(Renderable::All().size());
  for (Renderable* r : Renderable::All()) {
    if (!r->isActiveAndEnabled() || r->IsDestroyPending()) continue;
    items.push_back({r, SortingLayer::GetLayerValueFromName(r->sortingLayerName), r->sortingOrder, r->SortDepth(),
                     r->enableSerial()});
  }
  // The serial is the last key because std::sort does not keep the order of equal items; without
  // it, overlapping sprites with equal keys could swap from frame to frame.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;  // farther (larger z) first
    return a.serial < b.serial;
  });
  int calls = 0;
  {
    RenderContext ctx(ren, w, h, camPos, ortho);
    // Runs of static renderables on one sorting layer go through the backdrop's tiles; the ground (the run
    // the frame starts with) is copied opaque. A lone static sprite in the middle of the figures is drawn
    // as it is: a tile pass would cost more than it saves.
    auto baked = [](const DrawItem& d) { return d.r->isStatic && d.r->Bakeable(); };
    // For example, four static items, a figure, then two static ones: the first four go through
    // tiles, since a run at the start needs only one item, and the rest draw themselves, because a
    // later run needs three. A run also ends where the layer changes. If items[i] is not static, j
    // stays at i and the item draws itself.
    for (size_t i = 0; i < items.size();) {
      size_t j = i;
      while (s.backdropEnabled && j < items.size() && baked(items[j]) && items[j].layer == items[i].layer) ++j;
      const bool first = i == 0;
      if (j - i >= (first ? 1u : 3u)) {
        s.run.clear();
        for (size_t k = i; k < j; ++k) s.run.push_back(items[k].r);
        // What the context has gathered so far must reach the target before the tiles, or items
        // sorted behind the run would land on top of it.
        ctx.Flush();
        s.backdrop.Draw(ctx, s.run.data(), s.run.size(), first, bg);
        i = j;
        continue;
      }
      items[i].r->Draw(ctx);
      ++i;
    }
    ctx.Flush();
    s.backdrop.EndFrame();
    calls = ctx.drawCalls();
    s.culled = ctx.culledQuads();
  }
  if (distort) {
    // Back to the window, because the target texture is now the source. Vignette, flash and
    // overlays come later, so they are not distorted.
    SDL_SetRenderTarget(ren, nullptr);
    SDL_SetRenderDrawColor(ren, c.r, c.g, c.b, 255);
    SDL_RenderClear(ren);
    DrawDistorted(ren, s.target, w, h, distortion);
    ++calls;
  }
  DrawVignette(ren, w, h);
  Color flash = ScreenEffects::flashColor();
  if (flash.a > 0) FillRect({0, 0, static_cast<float>(w), static_cast<float>(h)}, flash);

  s.drawCalls = calls;
  s.drawn = static_cast<int>(items.size());
  // Reset before the overlays run, so their counts build up during this frame and stay readable
  // until the next.
  s.overlayCalls = s.overlayTriangles = 0;
  // Iterates over a copy, so an overlay may add or remove overlays while it runs. Such a change
  // takes effect in the next frame; one removed midway is still called in this one.
  auto overlays = s.overlays;
  for (auto& o : overlays) {
    o.fn();
    // An overlay that leaves a clip set would otherwise cut off the next one or the debug panel.
    SDL_RenderSetClipRect(ren, nullptr);
  }
  RenderDebug::Draw();
  s.framePending = true;
  ++s.frames;
}

// Clearing the flag makes a second call without a new frame do nothing.
void Renderer::Present() {
  auto& s = R();
  if (!s.framePending) return;
  s.framePending = false;
  if (SDL_Renderer* ren = Window::sdlRenderer()) SDL_RenderPresent(ren);
}

// Must read before Present, since the back buffer's contents are not dependable afterwards. A
// frame drawn here stays pending, so the next Present shows it. On failure out is left untouched.
bool Renderer::ReadPixels(Image& out) {
  SDL_Renderer* ren = Window::sdlRenderer();
  if (!ren) return false;
  if (!R().framePending) RenderFrame();
  const int w = Window::width(), h = Window::height();
  if (w <= 0 || h <= 0) return false;
  Image img(w, h);
  if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_RGBA32, img.data().data(), w * 4) != 0) {
    Debug::LogError(std::string("the frame could not be read back: ") + SDL_GetError());
    return false;
  }
  // Screenshots are opaque whatever the blending left in the alpha channel.
  for (size_t i = 3; i < img.data().size(); i += 4) img.data()[i] = 255;
  out = std::move(img);
  return true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  Image img;
  if (!ReadPixels(img)) {
    Debug::LogError("no frame to write to " + path);
    return false;
  }
  return img.SavePNG(path);
}

// Inserts after existing overlays of the same order, so equals draw in the order they were added:
// a new 0 among 0 and 10 goes between them. Ids start at 1 and are not reused.
int Renderer::AddOverlay(std::function<void()> draw, int order) {
  auto& s = R();
  int id = s.nextId++;
  auto it = std::upper_bound(s.overlays.begin(), s.overlays.end(), order, [](int o, const Overlay& x) { return o < x.order; });
  s.overlays.insert(it, Overlay{id, order, std::move(draw)});
  return id;
}

void Renderer::RemoveOverlay(int id) {
  auto& l = R().overlays;
  l.erase(std::remove_if(l.begin(), l.end(), [id](const Overlay& o) { return o.id == id; }), l.end());
}

void Renderer::DrawGeometry(const Texture* texture, const SDL_Vertex* v, int count, const int* idx, int indexCount) {
  SDL_Renderer* ren = Window::sdlRenderer();
  if (!ren || count <= 0) return;
  // Six indices count as two triangles; without indices, the vertices themselves are counted in
  // threes.
  CountOverlayGeometry((idx ? indexCount : count) / 3);
  SDL_RenderGeometry(ren, texture ? texture->sdl() : nullptr, v, count, idx, indexCount);
}

// Blending is set first so that a colour's alpha takes effect, as the screen flash needs. These
// fills are not included in the overlay counts.
void Renderer::FillRect(Rect p, Color color) {
  SDL_Renderer* ren = Window::sdlRenderer();
  if (!ren) return;
  SDL_Color c = RenderContext::ToSDL(color);
  SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(ren, c.r, c.g, c.b, c.a);
  SDL_FRect r{p.x, p.y, p.width, p.height};
  SDL_RenderFillRectF(ren, &r);
}

void Renderer::SetClipRect(const Rect* p) {
  SDL_Renderer* ren = Window::sdlRenderer();
  if (!ren) return;
  if (!p) {
    SDL_RenderSetClipRect(ren, nullptr);
    return;
  }
  // Origin rounds down and size rounds up, each by itself: x 10.6 with width 20.2 gives columns 10
  // to 30. A negative size becomes 0.
  SDL_Rect r{static_cast<int>(std::floor(p->x)), static_cast<int>(std::floor(p->y)),
             std::max(0, static_cast<int>(std::ceil(p->width))), std::max(0, static_cast<int>(std::ceil(p->height)))};
  SDL_RenderSetClipRect(ren, &r);
}

}  // namespace engine
