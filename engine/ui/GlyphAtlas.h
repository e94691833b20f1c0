#pragma once
// Glyph bitmaps of one font face at one pixel size, packed into pages that are uploaded as textures when
// drawn. Glyphs are rendered once, white with coverage in alpha (the vertex colour tints them), and kept
// for the whole run. Works without a window: the pages live in memory and become textures on first draw.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine::ui {

class Font;

class GlyphAtlas {
 public:
  struct Glyph {
    int page = 0;
    /// The bitmap's rectangle in its page, in texels, y down.
    Rect texels;
    /// Left edge from the pen and top edge above the baseline, in pixels of the atlas's size.
    float left = 0, top = 0;
    float width = 0, height = 0;
  };

  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// The atlas of `font` at `pixelSize` (made on first use, kept for the run).
  static GlyphAtlas& For(Font* font, int pixelSize);
  /// Glyphs rendered so far in every atlas (they are rendered once each).
  static int glyphsRendered();

  /// The glyph's bitmap, rendered and packed on first use; null for characters that draw nothing.
  const Glyph* Get(char32_t ch);
  /// The page's texture, uploaded again when glyphs were added; null without a renderer.
  SDL_Texture* PageTexture(int page);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  int pixelSize() const { return pixelSize_; }
  /// Side of a page in texels.
  static constexpr int kPageSize = 1024;

 private:
  struct Page {
    SDL_Surface* pixels = nullptr;
    TexturePtr texture;
    bool dirty = true;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };
  GlyphAtlas(Font* font, int pixelSize) : font_(font), pixelSize_(pixelSize) {}
  bool Place(int w, int h, int& page, int& x, int& y);

  Font* font_;
  int pixelSize_;
  std::vector<Page> pages_;
  std::map<char32_t, std::unique_ptr<Glyph>> glyphs_;  // null entry: draws nothing
};

}  // namespace engine::ui
