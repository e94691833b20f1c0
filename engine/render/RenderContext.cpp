/*
 * Collects triangles in screen pixels and sends them to SDL in as few calls as the texture changes
 * allow. AddQuad culls and, on the software renderer, snaps, then passes on to AddGeometry, which
 * flushes the old batch before starting one with another texture. Order of submission is kept, so
 * later shapes cover earlier ones.
 */
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

RenderContext::RenderContext(SDL_Renderer* renderer, int width, int height, Vector2 camera, float orthographicSize)
    : renderer_(renderer), width_(width), height_(height), camera_(camera) {
  float size = std::max(orthographicSize, 1e-4f);
  // 720 pixels of height at size 5 give 72 pixels per unit. The floor on size avoids a division by
  // zero.
  pixelsPerUnit_ = static_cast<float>(height) / (2.0f * size);
  SDL_RendererInfo info;
  software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // Room for 1024 quads: four vertices and six indices each.
  vertices_.reserve(4096);
  indices_.reserve(6144);
}

// The last batch goes out here, so the renderer and the queued texture must still exist when the
// context is destroyed.
RenderContext::~RenderContext() { Flush(); }

SDL_Color RenderContext::ToSDL(const Color& c) {
  // Adding 0.5 rounds to nearest: 0.5 becomes 128.
  auto b = [](float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void RenderContext::AddGeometry(SDL_Texture* texture, const SDL_Vertex* v, int count, const int* idx, int indexCount) {
  if (count <= 0 || indexCount <= 0) return;
  // The flush must come before `base` is taken, since it empties the vertex list that the indices
  // count from.
  if (texture != batchTexture_ || vertices_.size() + count > 60000) {
    Flush();
    batchTexture_ = texture;
  }
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), v, v + count);
  // SDL refuses a whole call when any texture coordinate strays outside 0..1, even by a rounding error.
  if (texture)
    for (auto it = vertices_.end() - count; it != vertices_.end(); ++it) {
      it->tex_coord.x = std::clamp(it->tex_coord.x, 0.0f, 1.0f);
      it->tex_coord.y = std::clamp(it->tex_coord.y, 0.0f, 1.0f);
    }
  for (int i = 0; i < indexCount; ++i) indices_.push_back(base + idx[i]);
}

void RenderContext::AddQuad(SDL_Texture* texture, const Vector2 c[4], const Vector2 uv[4], SDL_Color color) {
  // Off the screen it would cost a vertex pass and, with a texture of its own, a draw call that ends the batch.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  // Tests the bounding box, so a turned quad near a corner may be kept though none of it shows.
  // One that just touches the edge is kept too.
  if (x1 < 0 || y1 < 0 || x0 > static_cast<float>(width_) || y0 > static_cast<float>(height_)) {
    ++culled_;
    return;
  }
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{c[i].x, c[i].y}, color, {uv[i].x, uv[i].y}};
  if (software_) {
    SDL_Vertex* corners[4] = {&v[0], &v[1], &v[2], &v[3]};
    SnapAlignedQuad(corners);
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  AddGeometry(texture, v, 4, idx, 6);
}

bool RenderContext::SnapAlignedQuad(SDL_Vertex* const q[4]) {
  auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
  auto& a = q[0]->position;
  auto& b = q[1]->position;
  auto& c = q[2]->position;
  auto& d = q[3]->position;
  // The first edge may be horizontal or vertical, so quarter turns count as aligned. Neighbours
  // sharing an edge at 10.4 both move it to 10.
  bool aligned = (same(a.y, b.y) && same(b.x, c.x) && same(c.y, d.y) && same(d.x, a.x)) ||
                 (same(a.x, b.x) && same(b.y, c.y) && same(c.x, d.x) && same(d.y, a.y));
  if (!aligned) return false;
  for (int i = 0; i < 4; ++i) q[i]->position = {std::round(q[i]->position.x), std::round(q[i]->position.y)};
  return true;
}

void RenderContext::Flush() {
  if (!vertices_.empty() && renderer_) {
    if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size())) != 0 &&
        !errorLogged_) {
      errorLogged_ = true;  // once a frame is plenty
      Debug::LogError(std::string("drawing failed: ") + SDL_GetError());
    }
    // Counts failed calls as well; the batch is cleared either way and is not tried again.
    ++drawCalls_;
  }
  vertices_.clear();
  indices_.clear();
}

}  // namespace engine
