#include "engine/render/BackdropCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Digest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
constexpr int T = BackdropCache::kTilePixels;
// Frames in a row at another scale (the camera pulled out while the swordsman gathers breath, say) before
// the tiles are remade at it; until then they are copied scaled.
constexpr int kRescaleAfterFrames = 90;
// Frames a tile may go unseen before it can be dropped to keep the cache near the view.
constexpr uint64_t kUnseenFrames = 240;

uint64_t RunSignature(Renderable* const* items, size_t count, bool opaque, Color background) {
  Digest d;
  d.Add(count).Add(opaque).Add(background).Add(Sprite::density());
  for (size_t i = 0; i < count; ++i) {
    Renderable* r = items[i];
    Transform* t = r->transform();
    d.Add(r).Add(r->enableSerial()).Add(r->LookDigest()).Add(r->sortingOrder);
    d.Add(t->position()).Add(t->rotation()).Add(t->lossyScale());
  }
  return d.value();
}
}  // namespace

int BackdropCache::tileCount() const {
  size_t n = 0;
  for (const Slot& s : slots_) n += s.tiles.size();
  return static_cast<int>(n);
}

void BackdropCache::Clear() {
  slots_.clear();
  if (scratch_ && scratchGeneration_ == Window::rendererGeneration()) SDL_DestroyTexture(scratch_);
  scratch_ = nullptr;
}

void BackdropCache::EndFrame() {
  slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.drawnFrame != frame_; }),
               slots_.end());
  bakedLast_ = bakedNow_;
  directLast_ = directNow_;
  bakedNow_ = directNow_ = 0;
  ++frame_;
}

bool BackdropCache::Bake(SDL_Renderer* ren, Slot& slot, int tx, int ty, Renderable* const* items, size_t count) {
  if (!scratch_ || scratchGeneration_ != Window::rendererGeneration()) {
    scratch_ = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, T, T);
    scratchGeneration_ = Window::rendererGeneration();
    if (!scratch_) return false;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(ren);
  if (SDL_SetRenderTarget(ren, scratch_) != 0) return false;
  const SDL_Color clear = slot.opaque ? RenderContext::ToSDL(slot.background) : SDL_Color{0, 0, 0, 0};
  SDL_SetRenderDrawColor(ren, clear.r, clear.g, clear.b, slot.opaque ? 255 : 0);
  SDL_RenderClear(ren);
  const float world = static_cast<float>(T) / slot.pixelsPerUnit;
  {
    const Vector2 middle{(static_cast<float>(tx) + 0.5f) * world, (static_cast<float>(ty) + 0.5f) * world};
    RenderContext tile(ren, T, T, middle, world * 0.5f);
    for (size_t i = 0; i < count; ++i) items[i]->Draw(tile);
    tile.Flush();
  }
  pixels_.resize(static_cast<size_t>(T) * T * 4);
  const bool read = SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(), T * 4) == 0;
  SDL_SetRenderTarget(ren, previous);
  if (!read) return false;

  Tile out;
  out.lastUse = frame_;
  if (slot.opaque) {
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    out.x1 = out.y1 = T;
  } else {
    // Blending onto transparency left colour premultiplied by coverage: undo that, and find what is covered.
    int x0 = T, y0 = T, x1 = 0, y1 = 0;
    for (int y = 0; y < T; ++y)
      for (int x = 0; x < T; ++x) {
        uint8_t* p = &pixels_[(static_cast<size_t>(y) * T + x) * 4];
        const unsigned a = p[3];
        if (a == 0) {
          p[0] = p[1] = p[2] = 0;
          continue;
        }
        if (a < 255)
          for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
      }
    if (x1 > x0) out.x0 = x0, out.y0 = y0, out.x1 = x1, out.y1 = y1;
  }
  if (out.x1 > out.x0) {
    out.texture = Texture::FromRGBA(pixels_.data(), T, T, true);
    if (!out.texture || !out.texture->sdl()) return false;
    if (slot.opaque) SDL_SetTextureBlendMode(out.texture->sdl(), SDL_BLENDMODE_NONE);
  }
  slot.tiles[{tx, ty}] = std::move(out);
  ++bakedNow_;
  return true;
}

void BackdropCache::Evict(Slot& slot, int keepX0, int keepY0, int keepX1, int keepY1) {
  const size_t keep = static_cast<size_t>(keepX1 - keepX0 + 1) * static_cast<size_t>(keepY1 - keepY0 + 1);
  if (slot.tiles.size() <= keep + 16) return;  // the view, its ring and a few the camera has just left
  for (auto it = slot.tiles.begin(); it != slot.tiles.end();) {
    const auto [x, y] = it->first;
    const bool near = x >= keepX0 && x <= keepX1 && y >= keepY0 && y <= keepY1;
    if (!near && frame_ - it->second.lastUse > kUnseenFrames)
      it = slot.tiles.erase(it);
    else
      ++it;
  }
}

void BackdropCache::Draw(RenderContext& ctx, Renderable* const* items, size_t count, bool opaque, Color background) {
  SDL_Renderer* ren = ctx.sdl();
  auto direct = [&] {
    for (size_t i = 0; i < count; ++i) items[i]->Draw(ctx);
  };
  if (!ren || count == 0 || !SDL_RenderTargetSupported(ren)) return direct();
  if (generation_ != Window::rendererGeneration()) {
    slots_.clear();
    scratch_ = nullptr;  // it belonged to the renderer that has gone
    generation_ = Window::rendererGeneration();
  }
  auto found = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.first == items[0]; });
  if (found == slots_.end()) {
    slots_.emplace_back();
    found = slots_.end() - 1;
    found->first = items[0];
  }
  Slot& slot = *found;
  slot.drawnFrame = frame_;

  const float ppu = ctx.pixelsPerUnit();
  const uint64_t signature = RunSignature(items, count, opaque, background);
  if (signature != slot.signature) {
    slot.signature = signature;
    slot.stillFrames = 0;
    slot.tiles.clear();
    slot.pixelsPerUnit = ppu;
    slot.offScaleFrames = 0;
    slot.opaque = opaque;
    slot.background = background;
  } else {
    ++slot.stillFrames;
  }
  const bool onScale = std::fabs(ppu / slot.pixelsPerUnit - 1.0f) < 1e-4f;
  slot.offScaleFrames = onScale ? 0 : slot.offScaleFrames + 1;
  if (slot.offScaleFrames > kRescaleAfterFrames) {
    slot.tiles.clear();
    slot.pixelsPerUnit = ppu;
    slot.offScaleFrames = 0;
  }
  // Still moving or changing: cheaper drawn as it is than baked every frame.
  if (slot.stillFrames < 1) {
    directNow_ += 1;
    return direct();
  }

  const Vector2 cam = ctx.camera();
  const float w = static_cast<float>(ctx.width()), h = static_cast<float>(ctx.height());
  const float world = static_cast<float>(T) / slot.pixelsPerUnit;
  // Screen edges of the tile columns and rows: on scale, whole pixels a tile apart, so neighbours meet exactly.
  const float ox = std::round(w * 0.5f - cam.x * ppu), oy = std::round(h * 0.5f + cam.y * ppu);
  auto X = [&](int tx) {
    return onScale ? static_cast<float>(tx * T) + ox : (static_cast<float>(tx) * world - cam.x) * ppu + w * 0.5f;
  };
  auto Y = [&](int ty) {
    return onScale ? oy - static_cast<float>(ty * T) : h * 0.5f - (static_cast<float>(ty) * world - cam.y) * ppu;
  };
  const float halfW = w * 0.5f / ppu, halfH = h * 0.5f / ppu;
  const int tx0 = static_cast<int>(std::floor((cam.x - halfW) / world));
  const int tx1 = static_cast<int>(std::floor((cam.x + halfW) / world));
  const int ty0 = static_cast<int>(std::floor((cam.y - halfH) / world));
  const int ty1 = static_cast<int>(std::floor((cam.y + halfH) / world));
  if (tx1 - tx0 > 64 || ty1 - ty0 > 64) return direct();  // a view far wider than any room: not worth tiling

  // Bake what the view lacks, within the budget; what is still missing is drawn directly.
  int budget = kBakeBudget;
  int mx0 = tx1 + 1, my0 = ty1 + 1, mx1 = tx0 - 1, my1 = ty0 - 1;
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      if (slot.tiles.count({tx, ty})) continue;
      if (budget > 0 && Bake(ren, slot, tx, ty, items, count)) {
        --budget;
        continue;
      }
      mx0 = std::min(mx0, tx), my0 = std::min(my0, ty), mx1 = std::max(mx1, tx), my1 = std::max(my1, ty);
    }
  const bool missing = mx1 >= mx0;
  // An idle frame readies one tile of the ring just outside the view, for when the camera moves.
  for (int ty = ty0 - 1; !missing && budget == kBakeBudget && ty <= ty1 + 1; ++ty)
    for (int tx = tx0 - 1; tx <= tx1 + 1; ++tx) {
      if (slot.tiles.count({tx, ty})) continue;
      if (Bake(ren, slot, tx, ty, items, count)) --budget;
      break;
    }

  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      if (missing && tx >= mx0 && tx <= mx1 && ty >= my0 && ty <= my1) continue;  // drawn directly below
      auto it = slot.tiles.find({tx, ty});
      if (it == slot.tiles.end()) continue;
      Tile& tile = it->second;
      tile.lastUse = frame_;
      if (!tile.texture || !tile.texture->sdl()) continue;
      // On scale a texel lands on a pixel: filtering would only cost (a graphics device that is a software
      // rasteriser shades every filtered pixel at several times the cost).
      SDL_SetTextureScaleMode(tile.texture->sdl(), onScale ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      const float left = X(tx), right = X(tx + 1), top = Y(ty + 1), bottom = Y(ty);
      const float kx = (right - left) / T, ky = (bottom - top) / T;
      const float ax = left + static_cast<float>(tile.x0) * kx, bx = left + static_cast<float>(tile.x1) * kx;
      const float ay = top + static_cast<float>(tile.y0) * ky, by = top + static_cast<float>(tile.y1) * ky;
      const Vector2 corners[4] = {{ax, ay}, {bx, ay}, {bx, by}, {ax, by}};
      const float u0 = static_cast<float>(tile.x0) / T, u1 = static_cast<float>(tile.x1) / T;
      const float v0 = static_cast<float>(tile.y0) / T, v1 = static_cast<float>(tile.y1) / T;
      const Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
      ctx.AddQuad(tile.texture->sdl(), corners, uvs, SDL_Color{255, 255, 255, 255});
    }
  if (missing) {
    ctx.Flush();
    const int left = static_cast<int>(std::floor(X(mx0))), right = static_cast<int>(std::ceil(X(mx1 + 1)));
    const int top = static_cast<int>(std::floor(Y(my1 + 1))), bottom = static_cast<int>(std::ceil(Y(my0)));
    const SDL_Rect clip{left, top, right - left, bottom - top};
    SDL_RenderSetClipRect(ren, &clip);
    direct();
    ctx.Flush();
    SDL_RenderSetClipRect(ren, nullptr);
    directNow_ += (mx1 - mx0 + 1) * (my1 - my0 + 1);
  }
  Evict(slot, tx0 - 1, ty0 - 1, tx1 + 1, ty1 + 1);
}

}  // namespace engine
