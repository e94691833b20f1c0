#include "engine/ui/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace engine::ui {

namespace {
int g_rendered = 0;
// Transparent texels between glyphs, and after the last one of a row or a shelf, so that smooth filtering
// never reads a neighbour.
constexpr int kPad = 1;
// The side a page starts at.
constexpr int kFirstSide = 128;

/// A shelf: a row of glyphs of about one height, filled from the left.
struct Shelf {
  int y = 0, height = 0, x = 0;
};

/// Coverage of glyphs of every face and size. Texels are addressed as in a whole kPageSize page; the
/// coverage kept is the top-left part that has glyphs, `width` x `height`.
struct Page {
  std::vector<Uint8> coverage;  // rows top first
  int width = 0, height = 0;
  std::vector<Shelf> shelves;
  int bottom = 0;  // below the lowest shelf
  TexturePtr texture;
  SDL_Rect dirty{0, 0, 0, 0};  // texels changed since the last upload (empty: none)
};

std::vector<Page>& Pages() {
  static std::vector<Page> pages;
  return pages;
}

std::map<std::pair<Font*, int>, std::unique_ptr<GlyphAtlas>>& Atlases() {
  static std::map<std::pair<Font*, int>, std::unique_ptr<GlyphAtlas>> m;
  return m;
}

int SideFor(int current, int need) {
  int s = std::max(current, kFirstSide);
  while (s < need && s < GlyphAtlas::kPageSize) s *= 2;
  return std::min(s, GlyphAtlas::kPageSize);
}

/// Grows the page's coverage (keeping what it holds) to take texels up to `needW` x `needH`.
void Grow(Page& p, int needW, int needH) {
  const int w = SideFor(p.width, needW), h = SideFor(p.height, needH);
  if (w == p.width && h == p.height) return;
  std::vector<Uint8> grown(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int y = 0; y < p.height; ++y)
    std::copy_n(p.coverage.begin() + static_cast<std::ptrdiff_t>(y) * p.width, p.width,
                grown.begin() + static_cast<std::ptrdiff_t>(y) * w);
  p.coverage.swap(grown);
  p.width = w;
  p.height = h;
  p.texture.reset();  // a texture of the new size is made on the next draw
}

/// Finds room for a `w` x `h` bitmap: the lowest shelf of a fitting height with room left, else a new shelf.
bool Place(int w, int h, int& page, int& x, int& y) {
  constexpr int P = GlyphAtlas::kPageSize;
  if (w + 2 * kPad > P || h + 2 * kPad > P) return false;
  // A glyph goes on a shelf at most a third taller than itself, so sizes mixed on a page waste little.
  const int shelfHeight = h + (h + 7) / 8;
  auto& pages = Pages();
  for (;;) {
    if (pages.empty()) pages.emplace_back();
    Page& p = pages.back();
    Shelf* best = nullptr;
    for (auto& s : p.shelves)
      if (s.height >= h && s.height * 3 <= h * 4 + 3 && s.x + kPad + w + kPad <= P && (!best || s.height < best->height))
        best = &s;
    if (!best && p.bottom + kPad + shelfHeight + kPad <= P && w + 2 * kPad <= P) {
      p.shelves.push_back({p.bottom, shelfHeight, 0});
      p.bottom += shelfHeight + kPad;
      best = &p.shelves.back();
    }
    if (best) {
      page = static_cast<int>(pages.size()) - 1;
      x = best->x + kPad;
      y = best->y + kPad;
      best->x += w + kPad;
      Grow(p, x + w + kPad, y + h + kPad);
      return true;
    }
    pages.emplace_back();
  }
}

/// Widens `r` to take `add`.
void Unite(SDL_Rect& r, const SDL_Rect& add) {
  if (r.w <= 0 || r.h <= 0) {
    r = add;
    return;
  }
  int x0 = std::min(r.x, add.x), y0 = std::min(r.y, add.y);
  int x1 = std::max(r.x + r.w, add.x + add.w), y1 = std::max(r.y + r.h, add.y + add.h);
  r = {x0, y0, x1 - x0, y1 - y0};
}

/// White texels with the page's coverage in alpha, for the part `r` of the page.
std::vector<Uint32> Expand(const Page& p, const SDL_Rect& r) {
  std::vector<Uint32> out(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
  for (int y = 0; y < r.h; ++y) {
    const Uint8* src = p.coverage.data() + static_cast<size_t>(r.y + y) * static_cast<size_t>(p.width) + r.x;
    Uint32* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(r.w);
    for (int x = 0; x < r.w; ++x) dst[x] = (static_cast<Uint32>(src[x]) << 24) | 0x00FFFFFFu;
  }
  return out;
}
}  // namespace

GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas& GlyphAtlas::For(Font* font, int pixelSize) {
  auto key = std::make_pair(font, pixelSize);
  auto& m = Atlases();
  auto it = m.find(key);
  if (it == m.end()) it = m.emplace(key, std::unique_ptr<GlyphAtlas>(new GlyphAtlas(font, pixelSize))).first;
  return *it->second;
}

int GlyphAtlas::glyphsRendered() { return g_rendered; }

int GlyphAtlas::pageCount() { return static_cast<int>(Pages().size()); }

size_t GlyphAtlas::pageTexels() {
  size_t n = 0;
  for (const Page& p : Pages()) n += p.coverage.size();
  return n;
}

const GlyphAtlas::Glyph* GlyphAtlas::Get(char32_t ch) {
  if (auto it = glyphs_.find(ch); it != glyphs_.end()) return it->second.get();
  glyphs_[ch] = nullptr;
  TTF_Font* f = font_->AtSize(pixelSize_);
  if (!f) return nullptr;
  SDL_Surface* cell = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
  if (!cell) return nullptr;
  SDL_Surface* argb = cell;
  if (cell->format->format != SDL_PIXELFORMAT_ARGB8888) {
    argb = SDL_ConvertSurfaceFormat(cell, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(cell);
    if (!argb) return nullptr;
  }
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
  Page& p = Pages()[static_cast<size_t>(page)];
  for (int y = 0; y < h; ++y) {
    auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + (minY + y) * argb->pitch) + minX;
    Uint8* dst = p.coverage.data() + static_cast<size_t>(py + y) * static_cast<size_t>(p.width) + px;
    for (int x = 0; x < w; ++x) dst[x] = static_cast<Uint8>(src[x] >> 24);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  Unite(p.dirty, SDL_Rect{px, py, w, h});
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

SDL_Texture* GlyphAtlas::PageTexture(int page, Rect& uvScale) {
  uvScale = {0, 0, 1, 1};
  if (page < 0 || page >= pageCount()) return nullptr;
  Page& p = Pages()[static_cast<size_t>(page)];
  // Powers of two both, so the scaled coordinates are exact.
  uvScale.width = static_cast<float>(kPageSize) / static_cast<float>(p.width);
  uvScale.height = static_cast<float>(kPageSize) / static_cast<float>(p.height);
  if (p.texture && p.texture->valid() && p.dirty.w > 0) {
    // Only the glyphs added since the last draw go up, when the texture takes these pixels as they are.
    Uint32 format = 0;
    bool updated = false;
    if (SDL_QueryTexture(p.texture->sdl(), &format, nullptr, nullptr, nullptr) == 0 &&
        format == SDL_PIXELFORMAT_ARGB8888) {
      std::vector<Uint32> part = Expand(p, p.dirty);
      updated = SDL_UpdateTexture(p.texture->sdl(), &p.dirty, part.data(), p.dirty.w * 4) == 0;
    }
    if (!updated) p.texture.reset();
  }
  if (!p.texture || !p.texture->valid()) {
    std::vector<Uint32> whole = Expand(p, SDL_Rect{0, 0, p.width, p.height});
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(whole.data(), p.width, p.height, 32, p.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    p.texture = Texture::FromSurface(s, true);
    SDL_FreeSurface(s);
    if (!p.texture) return nullptr;
  }
  p.dirty = {0, 0, 0, 0};
  return p.texture->sdl();
}

}  // namespace engine::ui
