#pragma once
// Glyph bitmaps of one font face at one pixel size. Glyphs are rendered once, white with coverage in alpha
// (the vertex colour tints them), and kept for the whole run. Every face and size packs into the same
// pages, which hold one byte of coverage per texel and grow (in powers of two, up to kPageSize a side) as
// glyphs arrive, so a run pays only for the glyphs it shows. A glyph's texels are in the coordinates of a
// whole kPageSize page whatever the page has grown to; PageTexture gives the scale from those to the
// texture. Works without a window: the pages live in memory and become textures on first draw.
#include <cstddef>
#include <map>
#include <memory>

#include "engine/core/Math.h"

struct SDL_Texture;

namespace engine::ui {

class Font;

class GlyphAtlas {
 public:
  struct Glyph {
    /// The shared page the bitmap is in.
    int page = 0;
    /// The bitmap's rectangle in its page, in texels of a whole kPageSize page, y down.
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
  int pixelSize() const { return pixelSize_; }

  /// The shared page's texture, uploaded again where glyphs were added; null without a renderer. `uvScale`
  /// gets the factors from coordinates in a whole kPageSize page (0..1) to the texture's (its x and y are 0).
  static SDL_Texture* PageTexture(int page, Rect& uvScale);
  /// Pages shared by every atlas so far.
  static int pageCount();
  /// Texels held by every page, as grown so far (one byte each).
  static size_t pageTexels();
  /// Side of a whole page in texels: no page grows larger.
  static constexpr int kPageSize = 1024;

 private:
  GlyphAtlas(Font* font, int pixelSize) : font_(font), pixelSize_(pixelSize) {}

  Font* font_;
  int pixelSize_;
  std::map<char32_t, std::unique_ptr<Glyph>> glyphs_;  // null entry: draws nothing
};

}  // namespace engine::ui
