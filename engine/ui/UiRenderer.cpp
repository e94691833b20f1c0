#include "engine/ui/UiRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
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

void DrawGraphic(SDL_Renderer* r, Graphic* g, float screenH) {
  const VertexHelper& mesh = g->mesh();
  const auto& verts = mesh.vertices();
  const auto& idx = mesh.indices();
  if (verts.empty() || idx.empty()) return;
  RectTransform* rt = g->rectTransform();
  if (!rt) return;
  Color tint = g->tint();
  if (tint.a <= 0) return;
  // triangles grouped by the texture page they sample
  std::map<int, std::vector<int>> byPage;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    int a = idx[i];
    if (a < 0 || a >= static_cast<int>(verts.size())) continue;
    auto& list = byPage[verts[static_cast<size_t>(a)].page];
    list.insert(list.end(), {idx[i], idx[i + 1], idx[i + 2]});
  }
  std::vector<SDL_Vertex> out;
  std::vector<int> outIdx;
  for (auto& [page, tris] : byPage) {
    Rect uv;
    SDL_Texture* tex = g->PageTexture(page, uv);
    out.clear();
    outIdx.clear();
    std::map<int, int> remap;
    for (int vi : tris) {
      if (vi < 0 || vi >= static_cast<int>(verts.size())) continue;
      auto [it, fresh] = remap.emplace(vi, static_cast<int>(out.size()));
      if (fresh) {
        const UIVertex& v = verts[static_cast<size_t>(vi)];
        Vector3 w = rt->TransformPoint(v.position);
        Color c = v.color * tint;
        SDL_Vertex s;
        s.position = {w.x, screenH - w.y};
        s.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
        // SDL refuses a whole geometry call over coordinates outside 0..1, so a stray one is clamped
        s.tex_coord = {Mathf::Clamp01(uv.x + Mathf::Clamp01(v.uv0.x) * uv.width),
                       Mathf::Clamp01(uv.y + (1.0f - Mathf::Clamp01(v.uv0.y)) * uv.height)};
        out.push_back(s);
      }
      outIdx.push_back(it->second);
    }
    if (outIdx.empty()) continue;
    SDL_RenderGeometry(r, tex, out.data(), static_cast<int>(out.size()), outIdx.data(), static_cast<int>(outIdx.size()));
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
