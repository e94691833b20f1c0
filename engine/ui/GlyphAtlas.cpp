#include "engine/ui/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace engine::ui {

namespace {
int g_rendered = 0;
constexpr int kPad = 1;

std::map<std::pair<Font*, int>, std::unique_ptr<GlyphAtlas>>& Atlases() {
  static std::map<std::pair<Font*, int>, std::unique_ptr<GlyphAtlas>> m;
  return m;
}
}  // namespace

GlyphAtlas::~GlyphAtlas() {
  for (auto& p : pages_)
    if (p.pixels) SDL_FreeSurface(p.pixels);
}

GlyphAtlas& GlyphAtlas::For(Font* font, int pixelSize) {
  auto key = std::make_pair(font, pixelSize);
  auto& m = Atlases();
  auto it = m.find(key);
  if (it == m.end()) it = m.emplace(key, std::unique_ptr<GlyphAtlas>(new GlyphAtlas(font, pixelSize))).first;
  return *it->second;
}

int GlyphAtlas::glyphsRendered() { return g_rendered; }

bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
  if (w + kPad > kPageSize || h + kPad > kPageSize) return false;
  for (;;) {
    if (pages_.empty()) {
      Page p;
      p.pixels = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!p.pixels) return false;
      SDL_FillRect(p.pixels, nullptr, SDL_MapRGBA(p.pixels->format, 255, 255, 255, 0));
      pages_.push_back(std::move(p));
    }
    Page& p = pages_.back();
    if (p.shelfX + w + kPad > kPageSize) {  // next shelf
      p.shelfY += p.shelfHeight + kPad;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfY + h + kPad <= kPageSize) {
      page = static_cast<int>(pages_.size()) - 1;
      x = p.shelfX + kPad;
      y = p.shelfY + kPad;
      p.shelfX += w + kPad;
      p.shelfHeight = std::max(p.shelfHeight, h);
      return true;
    }
    Page fresh;
    fresh.pixels = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!fresh.pixels) return false;
    SDL_FillRect(fresh.pixels, nullptr, SDL_MapRGBA(fresh.pixels->format, 255, 255, 255, 0));
    pages_.push_back(std::move(fresh));
  }
}

const GlyphAtlas::Glyph* GlyphAtlas::Get(char32_t ch) {
  if (auto it = glyphs_.find(ch); it != glyphs_.end()) return it->second.get();
  glyphs_[ch] = nullptr;
  TTF_Font* f = font_->AtSize(pixelSize_);
  if (!f) return nullptr;
  SDL_Surface* cell = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
  if (!cell) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(cell, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(cell);
  if (!argb) return nullptr;
  // The cell is a whole line tall with the pen at its left and the baseline at the ascent: crop to ink.
  int minX = argb->w, minY = argb->h, maxX = -1, maxY = -1;
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if ((row[x] >> 24) != 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  }
  if (maxX < 0) {  // a space or a control character: advances only
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return nullptr;
  }
  int w = maxX - minX + 1, h = maxY - minY + 1;
  int page = 0, px = 0, py = 0;
  if (!Place(w, h, page, px, py)) {
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    Debug::LogWarning("a glyph is too large for the text atlas and is not drawn");
    return nullptr;
  }
  Page& p = pages_[static_cast<size_t>(page)];
  SDL_LockSurface(p.pixels);
  for (int y = 0; y < h; ++y) {
    auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + (minY + y) * argb->pitch) + minX;
    auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(p.pixels->pixels) + (py + y) * p.pixels->pitch) + px;
    for (int x = 0; x < w; ++x) dst[x] = (src[x] & 0xFF000000u) | 0x00FFFFFFu;
  }
  SDL_UnlockSurface(p.pixels);
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  p.dirty = true;
  ++g_rendered;

  auto g = std::make_unique<Glyph>();
  g->page = page;
  g->texels = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(w), static_cast<float>(h)};
  g->left = static_cast<float>(minX);
  g->top = static_cast<float>(TTF_FontAscent(f) - minY);
  g->width = static_cast<float>(w);
  g->height = static_cast<float>(h);
  const Glyph* out = g.get();
  glyphs_[ch] = std::move(g);
  return out;
}

SDL_Texture* GlyphAtlas::PageTexture(int page) {
  if (page < 0 || page >= pageCount()) return nullptr;
  Page& p = pages_[static_cast<size_t>(page)];
  if (p.dirty || !p.texture || !p.texture->valid()) {
    auto t = Texture::FromSurface(p.pixels, true);
    if (!t) return nullptr;
    p.texture = std::move(t);
    p.dirty = false;
  }
  return p.texture->sdl();
}

}  // namespace engine::ui
