// The glyph pages every face and size share: they start small and grow as glyphs arrive, and a text
// drawn before the pages grew, or before glyphs were added to its page, looks the same afterwards, whether
// its page went up whole or only where glyphs were added.
#include "UiFixture.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {

/// `count` Han characters from U+4E00 + `from` on, as UTF-8 (the last first when `newestFirst`).
std::string ManyHan(int count, int from = 0, bool newestFirst = false) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    const auto c = static_cast<char32_t>(0x4E00 + from + (newestFirst ? count - 1 - i : i));
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

/// Pixels that differ between two pictures of one size.
int Differing(const Image& a, const Image& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) ++n;
    }
  return n;
}

class GlyphPages : public UiFixture {
 protected:
  void Scene() {
    CanvasScene(R"(
      {"name": "Title", "transform": {"type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [1800, 300]},
       "components": [{"type": "Text", "text": "静水流深 Ink 12", "fontSize": 120, "color": "#000000", "font": "title"}]},
      {"name": "Small", "transform": {"type": "RectTransform", "anchoredPosition": [0, 120], "sizeDelta": [1800, 80]},
       "components": [{"type": "Text", "text": "静水流深 Ink 12", "fontSize": 36, "color": "#000000"}]},
      {"name": "Many", "transform": {"type": "RectTransform", "anchoredPosition": [0, -250], "sizeDelta": [1900, 500]},
       "components": [{"type": "Text", "text": "", "fontSize": 90, "color": "#000000", "verticalOverflow": "Overflow"}]}
    )");
  }
};

TEST_F(GlyphPages, GrowAsGlyphsArriveAndKeepWhatTheyHold) {
  const size_t texelsAtStart = GlyphAtlas::pageTexels();
  const int pagesAtStart = GlyphAtlas::pageCount();
  Scene();
  const Image first = Shot();
  ASSERT_GT(InkedPixels(first, {0, 0, static_cast<float>(kW), kH * 0.4f}), 500) << "the two texts are drawn";
  // Two faces at two sizes take a few shelves of one page, not a page each.
  EXPECT_LE(GlyphAtlas::pageCount(), std::max(pagesAtStart, 1));
  const size_t whole = static_cast<size_t>(GlyphAtlas::kPageSize) * GlyphAtlas::kPageSize;
  if (pagesAtStart == 0) {
    EXPECT_LE(GlyphAtlas::pageTexels(), whole / 4) << "a page grows only as far as its glyphs";
  }

  // Hundreds of large glyphs more: the page grows (and fills, and another is started) under the texts.
  Find<Text>("Canvas/Many")->set_text(ManyHan(700));
  const Image busy = Shot();
  EXPECT_GT(GlyphAtlas::pageTexels(), texelsAtStart + whole / 2);
  EXPECT_GT(GlyphAtlas::pageCount(), 1);
  Find<Text>("Canvas/Many")->set_text("");
  const Image again = Shot();
  EXPECT_EQ(Differing(first, again), 0) << "the texts drawn before the pages grew look the same after";

  // Glyphs arriving a few a frame go up where they were added (the newest shown first): the picture is
  // the one a renderer made afresh, which uploads every page whole, draws.
  for (int n = 10; n <= 300; n += 10) {
    Find<Text>("Canvas/Many")->set_text(ManyHan(n, 700, true));
    Shot();
  }
  const Image piecewise = Shot();
  Window::Close();
  WindowOptions o;
  o.width = kW;
  o.height = kH;
  o.headless = true;
  ASSERT_TRUE(Window::Open(o));
  const Image fresh = Shot();
  EXPECT_EQ(Differing(piecewise, fresh), 0) << "glyphs uploaded where they were added look as a whole upload";
}

}  // namespace
