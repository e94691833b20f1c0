#include "engine/ui/UiRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
int g_drawCalls = 0;

Uint8 Byte(float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  float x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct PageDraw {
  int page;
  SDL_Texture* texture;
  Rect uv;
  std::vector<int> indices;
};

void DrawGraphic(SDL_Renderer* r, Graphic* g, float screenH) {
  const VertexHelper& mesh = g->mesh();
  const auto& verts = mesh.vertices();
  const auto& idx = mesh.indices();
  if (verts.empty() || idx.empty()) return;
  RectTransform* rt = g->rectTransform();
  if (!rt) return;
  Color tint = g->tint();
  if (tint.a <= 0) return;
  // scratch kept between calls: the UI draws many small meshes every frame
  static std::vector<SDL_Vertex> out;
  static std::vector<PageDraw> pages;
  for (auto& p : pages) p.indices.clear();
  size_t used = 0;
  auto pageOf = [&](int page) -> PageDraw& {
    for (size_t i = 0; i < used; ++i)
      if (pages[i].page == page) return pages[i];
    if (used == pages.size()) pages.push_back({});
    PageDraw& p = pages[used++];
    p.page = page;
    p.texture = g->PageTexture(page, p.uv);
    return p;
  };
  SDL_RendererInfo info;
  const bool software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  out.resize(verts.size());
  const int n = static_cast<int>(verts.size());
  for (int i = 0; i < n; ++i) {
    const UIVertex& v = verts[static_cast<size_t>(i)];
    const PageDraw& p = pageOf(v.page);
    Vector3 w = rt->TransformPoint(v.position);
    Color c = v.color * tint;
    SDL_Vertex& s = out[static_cast<size_t>(i)];
    s.position = {w.x, screenH - w.y};
    s.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    // SDL refuses a whole geometry call over coordinates outside 0..1, so a stray one is clamped
    s.tex_coord = {Mathf::Clamp01(p.uv.x + Mathf::Clamp01(v.uv0.x) * p.uv.width),
                   Mathf::Clamp01(p.uv.y + (1.0f - Mathf::Clamp01(v.uv0.y)) * p.uv.height)};
  }
  // triangles grouped by the page of their first vertex
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    int a = idx[i], b = idx[i + 1], c = idx[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    auto& list = pageOf(verts[static_cast<size_t>(a)].page).indices;
    // The software renderer draws two triangles that make a screen-aligned rectangle as one copy, but only a
    // rectangle listed from its top-left corner as an unflipped one; from any other corner it goes through its
    // flipping blit or its triangle filler, which on large pictures shift one triangle's texels (a diagonal
    // band) and read past the picture (a line along the edge). So a quad (a,b,c)(c,d,a) starts at that corner.
    // The copy truncates its position and size to whole pixels each, so the pieces of a sliced panel would
    // leave one-pixel cracks between them on fractional edges: the quad's corners are rounded first.
    if (software && i + 5 < idx.size() && idx[i + 3] == c && idx[i + 5] == a && idx[i + 4] >= 0 && idx[i + 4] < n &&
        verts[static_cast<size_t>(idx[i + 4])].page == verts[static_cast<size_t>(a)].page) {
      int q[4] = {a, b, c, idx[i + 4]};
      SDL_Vertex* corners[4] = {&out[static_cast<size_t>(q[0])], &out[static_cast<size_t>(q[1])],
                                &out[static_cast<size_t>(q[2])], &out[static_cast<size_t>(q[3])]};
      RenderContext::SnapAlignedQuad(corners);
      int k = 0;
      for (int j = 1; j < 4; ++j) {
        const SDL_FPoint& p = out[static_cast<size_t>(q[j])].position;
        const SDL_FPoint& best = out[static_cast<size_t>(q[k])].position;
        if (p.x + p.y < best.x + best.y) k = j;
      }
      int v0 = q[k], v1 = q[(k + 1) % 4], v2 = q[(k + 2) % 4], v3 = q[(k + 3) % 4];
      list.insert(list.end(), {v0, v1, v2, v0, v2, v3});
      i += 3;
      continue;
    }
    list.insert(list.end(), {a, b, c});
  }
  for (size_t i = 0; i < used; ++i) {
    PageDraw& p = pages[i];
    if (p.indices.empty()) continue;
    SDL_RenderGeometry(r, p.texture, out.data(), n, p.indices.data(), static_cast<int>(p.indices.size()));
    Renderer::CountOverlayGeometry(static_cast<int>(p.indices.size()) / 3);
    ++g_drawCalls;
  }
}

void DrawTree(SDL_Renderer* r, Transform* t, std::optional<Rect> clip, std::optional<Rect>& applied, float screenH) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  for (auto* m : go->GetComponents<RectMask2D>())
    if (m->enabled()) clip = Intersect(clip, m->ScreenClipRect());
  for (auto* g : go->GetComponents<Graphic>()) {
    if (!g->enabled()) continue;
    if (clip != applied) {
      if (clip) {
        SDL_Rect sr{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
                    static_cast<int>(std::ceil(clip->x + clip->width) - std::floor(clip->x)),
                    static_cast<int>(std::ceil(clip->y + clip->height) - std::floor(clip->y))};
        SDL_RenderSetClipRect(r, &sr);
      } else {
        SDL_RenderSetClipRect(r, nullptr);
      }
      applied = clip;
    }
    if (clip && (clip->width <= 0 || clip->height <= 0)) continue;
    DrawGraphic(r, g, screenH);
  }
  for (Transform* c : t->children()) DrawTree(r, c, clip, applied, screenH);
}
}  // namespace

void UiRenderer::DrawAll() {
  g_drawCalls = 0;
  SDL_Renderer* r = Window::sdlRenderer();
  if (!r) return;
  float screenH = Canvas::ScreenSize().y;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  for (Canvas* c : Canvas::RootCanvases()) {
    c->UpdateLayout();
    c->UpdateGraphics(0, 0);
    std::optional<Rect> applied;
    DrawTree(r, c->transform(), std::nullopt, applied, screenH);
    SDL_RenderSetClipRect(r, nullptr);
  }
}

int UiRenderer::lastDrawCalls() { return g_drawCalls; }

}  // namespace engine::ui
