/*
 * Turns a string into coloured, positioned glyph quads in two stages. Layout strips the rich-text
 * tags, gives each remaining character its style, face and advance, and cuts the run into lines;
 * Populate then anchors those lines in the box and writes the vertices. The preferred-size queries
 * run the same Layout stage, so they overwrite the working characters, lines and character count
 * but leave the vertices and pages of the last Populate alone. Measuring and placing work in
 * canvas units; the screen scale matters only when glyphs are fetched from the atlas.
 */
#include "engine/ui/TextGenerator.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine::ui {

namespace {

// The lead byte chooses the sequence length. A byte that starts no sequence, or a sequence cut off
// by the end of the string, yields U+FFFD and advances one byte, so the loop always ends. Example:
// E4 BD A0 gives 0x4000 | 0xF40 | 0x20 = U+4F60.
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    int len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      len = 4;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
bool IsBreak(char32_t c) { return c == '\n'; }

// Next to these characters a line may break without a space. Hangul syllables (from U+AC00) lie
// outside the ranges, so Korean text breaks at its spaces.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF) || (c >= 0x3000 && c <= 0x303F);
}

/// Punctuation that must not begin a line.
bool NoBreakBefore(char32_t c) {
  static const std::u32string s = U"，。、！？；：）」』】》〉…—,.!?;:)]}%";
  return s.find(c) != std::u32string::npos;
}
/// Punctuation that must not end a line.
bool NoBreakAfter(char32_t c) {
  static const std::u32string s = U"（「『【《〈([{";
  return s.find(c) != std::u32string::npos;
}

bool ParseHexColor(const std::u32string& v, Color& out) {
  std::string ascii;
  for (char32_t c : v) {
    // Rejected before the cast to char, which would otherwise cut a wide character down to some
    // unrelated ASCII one.
    if (c > 0x7F) return false;
    ascii.push_back(static_cast<char>(c));
  }
  if (ascii == "red") ascii = "#FF0000";
  else if (ascii == "white") ascii = "#FFFFFF";
  else if (ascii == "black") ascii = "#000000";
  else if (ascii == "yellow") ascii = "#FFFF00";
  else if (ascii == "green") ascii = "#008000";
  else if (ascii == "blue") ascii = "#0000FF";
  return Color::FromHex(ascii.c_str(), out);
}

/// A rich-text tag at `i` ("<color=..>", "</color>", "<size=N>", "</size>"): its length, or 0.
size_t MatchTag(const std::u32string& t, size_t i, std::vector<Color>& colors, std::vector<int>& sizes) {
  if (t[i] != '<') return 0;
  size_t close = t.find('>', i);
  if (close == std::u32string::npos) return 0;
  std::u32string body = t.substr(i + 1, close - i - 1);
  size_t len = close - i + 1;
  if (body == U"/color") {
    // The bottom entry is the text's own style and must stay, since Layout reads back() for every
    // character. A closing tag with nothing open therefore returns 0 and is shown as typed.
    if (colors.size() <= 1) return 0;
    colors.pop_back();
    return len;
  }
  if (body == U"/size") {
    if (sizes.size() <= 1) return 0;
    sizes.pop_back();
    return len;
  }
  if (body.rfind(U"color=", 0) == 0) {
    Color c;
    std::u32string v = body.substr(6);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (!ParseHexColor(v, c)) return 0;
    colors.push_back(c);
    return len;
  }
  if (body.rfind(U"size=", 0) == 0) {
    std::u32string v = body.substr(5);
    // Four digits at most keep n within 9999, so the sum below cannot overflow.
    if (v.empty() || v.size() > 4) return 0;
    int n = 0;
    for (char32_t c : v) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + static_cast<int>(c - '0');
    }
    if (n <= 0) return 0;
    sizes.push_back(n);
    return len;
  }
  return 0;
}

// At least 1, because Populate divides by this size.
int RasterSize(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

}  // namespace

// With factor 1.5, a size of 40 becomes 60, 80 stops at 96 instead of 120, and 120 stays 120. With
// factor 0.5 the cap plays no part and 120 becomes 60.
int TextGenerator::ScaledSize(int designed, float factor) {
  constexpr int kLargest = kLargestGrownSize;
  designed = std::max(1, designed);
  if (factor <= 1.0f) return std::max(1, static_cast<int>(std::lround(designed * factor)));
  if (designed >= kLargest) return designed;
  return std::min(kLargest, static_cast<int>(std::lround(designed * factor)));
}

bool TextGenerator::Layout(const std::string& text, const TextGenerationSettings& s, bool wrap) {
  chars_.clear();
  layout_.clear();
  Font* font = s.font;
  if (!font) {
    auto d = Font::Default();
    font = d.get();
  }
  if (!font) return false;

  // 1. characters with their style
  std::u32string t = DecodeUtf8(text);
  std::vector<Color> colors{s.color};
  std::vector<int> sizes{std::max(1, s.fontSize)};
  auto scaled = [&](int size) { return ScaledSize(size, s.sizeFactor); };
  for (size_t i = 0; i < t.size();) {
    if (s.richText) {
      // A matched tag adds no Char, which is what makes character indices count only the shown
      // text.
      if (size_t n = MatchTag(t, i, colors, sizes)) {
        i += n;
        continue;
      }
    }
    Char c;
    // A carriage return becomes a space, so in a CR LF pair it is trailing space and adds nothing
    // to the line's measured width.
    c.ch = t[i] == '\r' ? U' ' : t[i];
    c.color = colors.back();
    // True while no color tag is open; SetBaseColor later recolours just these characters.
    c.baseColour = colors.size() == 1;
    c.size = scaled(sizes.back());
    c.face = font->FaceFor(c.ch);
    if (!IsBreak(c.ch)) {
      int adv = 0;
      // A tab is four spaces wide. When the face gives no advance, the character keeps a width of
      // 0.
      if (c.face->Advance(c.size, c.ch == '\t' ? U' ' : c.ch, adv)) c.advance = static_cast<float>(c.ch == '\t' ? adv * 4 : adv);
    }
    chars_.push_back(c);
    ++i;
  }
  characterCount_ = static_cast<int>(chars_.size());

  // 2. lines
  const float width = s.generationExtents.x;
  auto finishLine = [&](int start, int end) {
    Line l;
    l.start = start;
    l.end = end;
    int last = end;
    while (last > start && (IsBreak(chars_[last - 1].ch) || IsSpace(chars_[last - 1].ch))) --last;
    float skip = 0, ascent = 0;
    for (int i = start; i < last; ++i) l.width += chars_[i].advance;
    // The height covers trailing spaces and the break as well, unlike the width. An empty last
    // line starts past the final character, so the bounds check skips the loop and the fallback
    // below sets its height.
    for (int i = start; i < std::max(end, start + 1) && i < static_cast<int>(chars_.size()); ++i) {
      TTF_Font* f = chars_[i].face->AtSize(chars_[i].size);
      if (!f) continue;
      skip = std::max(skip, static_cast<float>(TTF_FontLineSkip(f)));
      ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(f)));
    }
    if (skip == 0) {  // an empty line takes the height of the text's own size
      TTF_Font* f = font->AtSize(scaled(s.fontSize));
      if (f) {
        skip = static_cast<float>(TTF_FontLineSkip(f));
        ascent = static_cast<float>(TTF_FontAscent(f));
      }
    }
    l.height = skip * s.lineSpacing;
    l.ascent = ascent;
    layout_.push_back(l);
  };
  int n = static_cast<int>(chars_.size());
  int lineStart = 0, lastBreak = -1;
  float x = 0;
  for (int i = 0; i < n; ++i) {
    char32_t c = chars_[i].ch;
    if (IsBreak(c)) {
      finishLine(lineStart, i + 1);
      lineStart = i + 1;
      lastBreak = -1;
      x = 0;
      continue;
    }
    // A space never starts a new line; it hangs over the edge and is left out of the width.
    // Requiring i > lineStart puts at least one character on each line, so a very narrow box still
    // makes progress.
    if (wrap && i > lineStart && !IsSpace(c) && x + chars_[i].advance > width + 0.01f) {
      // Without a break opportunity the word is split here. Example: "ab cd" with advances of 10
      // in a width of 40 overflows at d; lastBreak is 3, so the first line is [0, 3) and x
      // restarts at 10 for the c carried over.
      int b = lastBreak > lineStart ? lastBreak : i;
      finishLine(lineStart, b);
      lineStart = b;
      lastBreak = -1;
      x = 0;
      for (int k = b; k < i; ++k) x += chars_[k].advance;
    }
    x += chars_[i].advance;
    if (IsSpace(c)) {
      lastBreak = i + 1;
    } else if (i + 1 < n) {
      char32_t next = chars_[i + 1].ch;
      if ((IsCjk(c) || IsCjk(next)) && !IsSpace(next) && !NoBreakBefore(next) && !NoBreakAfter(c)) lastBreak = i + 1;
    }
  }
  // Text ending in a break gets one more, empty line: "a\n" gives [0, 2) and [2, 2). Empty text
  // gives one line too, and testing layout_.empty() first keeps chars_[n - 1] from being read when
  // n is 0.
  if (lineStart < n || layout_.empty() || IsBreak(chars_[n - 1].ch)) finishLine(lineStart, n);
  return true;
}

bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& s) {
  ++populateCount_;
  verts_.clear();
  lines_.clear();
  pages_.clear();
  baseColoured_.clear();
  characterCount_ = characterCountVisible_ = 0;
  if (!Layout(text, s, s.horizontalOverflow == HorizontalWrapMode::Wrap)) return false;

  const Vector2 ext = s.generationExtents;
  const float left = -s.pivot.x * ext.x, bottom = -s.pivot.y * ext.y;
  const float right = left + ext.x, top = bottom + ext.y;

  int visibleLines = static_cast<int>(layout_.size());
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    // A box made for its lines at the designed size keeps them at a larger text size: it cuts lines
    // off only below its height grown by the size factor (the text stands over its edges instead).
    const float room = ext.y * std::max(1.0f, s.sizeFactor);
    // Counting stops at the first line that does not fit, even if a later one is shorter. Example:
    // a box 40 high at factor 1.5 has room for 60, so two lines of 30 show and a third does not.
    float h = 0;
    visibleLines = 0;
    for (auto& l : layout_) {
      if (h + l.height > room + 0.01f) break;
      h += l.height;
      ++visibleLines;
    }
  }
  float blockHeight = 0;
  for (int i = 0; i < visibleLines; ++i) blockHeight += layout_[i].height;
  // Relies on TextAnchor's order, three columns to a row: MiddleRight is 5, giving row 1 and
  // column 2.
  int row = static_cast<int>(s.textAnchor) / 3, col = static_cast<int>(s.textAnchor) % 3;
  float y = row == 0 ? top : row == 1 ? (top + bottom) * 0.5f + blockHeight * 0.5f : bottom + blockHeight;

  float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
  // Vertices carry an index into pages_, in order of first use, not the atlas's own page number.
  auto pageIndex = [&](int page) {
    for (size_t i = 0; i < pages_.size(); ++i)
      if (pages_[i] == page) return static_cast<int>(i);
    pages_.push_back(page);
    return static_cast<int>(pages_.size()) - 1;
  };

  for (size_t li = 0; li < layout_.size(); ++li) {
    const Line& l = layout_[li];
    UILineInfo info;
    info.startCharIdx = l.start;
    info.height = l.height;
    info.topY = y;
    lines_.push_back(info);
    // A cut-off line is still reported with its position, but gets no vertices.
    if (static_cast<int>(li) >= visibleLines) {
      y -= l.height;
      continue;
    }
    float pen = col == 0 ? left : col == 1 ? (left + right) * 0.5f - l.width * 0.5f : right - l.width;
    float baseline = y - l.ascent;
    for (int i = l.start; i < l.end; ++i) {
      const Char& c = chars_[i];
      UIVertex q[4];
      // All four corners start at the pen, so a character for which no glyph is found still fills
      // its four slots.
      for (auto& v : q) {
        v.color = c.color;
        v.position = {pen, baseline, 0};
      }
      const GlyphAtlas::Glyph* g = nullptr;
      GlyphAtlas* atlas = nullptr;
      int px = RasterSize(c.size, scale);
      if (!IsBreak(c.ch) && !IsSpace(c.ch)) {
        atlas = &GlyphAtlas::For(c.face, px);
        g = atlas->Get(c.ch);
      }
      if (g) {
        // Brings raster pixels back to canvas units using the rounded size: size 36 at scale 1.5
        // is rasterised at 54, so a glyph 27 pixels wide covers 18 units.
        float k = static_cast<float>(c.size) / static_cast<float>(px);
        float x0 = pen + g->left * k, x1 = x0 + g->width * k;
        float y1 = baseline + g->top * k, y0 = y1 - g->height * k;
        const float P = static_cast<float>(GlyphAtlas::kPageSize);
        float u0 = g->texels.x / P, u1 = (g->texels.x + g->texels.width) / P;
        // Texel rows count down from the page's top while v counts up, hence the flip; v1 belongs
        // to the glyph's upper edge.
        float v1 = 1.0f - g->texels.y / P, v0 = 1.0f - (g->texels.y + g->texels.height) / P;
        int page = pageIndex(g->page);
        q[0].position = {x0, y1, 0};
        q[0].uv0 = {u0, v1};
        q[1].position = {x1, y1, 0};
        q[1].uv0 = {u1, v1};
        q[2].position = {x1, y0, 0};
        q[2].uv0 = {u1, v0};
        q[3].position = {x0, y0, 0};
        q[3].uv0 = {u0, v0};
        for (auto& v : q) v.page = page;
      }
      for (auto& v : q) verts_.push_back(v);
      baseColoured_.push_back(c.baseColour);
      pen += c.advance;
      ++characterCountVisible_;
    }
    y -= l.height;
  }
  return true;
}

// Changes colours in place without a new layout, relying on flag i matching vertices 4i to 4i+3 as
// Populate pushed them.
void TextGenerator::SetBaseColor(Color c) {
  for (size_t i = 0; i < baseColoured_.size() && 4 * i + 3 < verts_.size(); ++i)
    if (baseColoured_[i])
      for (size_t k = 0; k < 4; ++k) verts_[4 * i + k].color = c;
}

float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& s) {
  if (!Layout(text, s, false)) return 0;
  float w = 0;
  for (auto& l : layout_) w = std::max(w, l.width);
  return w;
}

float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& s) {
  // Wraps at generationExtents.x, so the caller must set the width first; the box height and
  // truncation have no effect on the result.
  if (!Layout(text, s, s.horizontalOverflow == HorizontalWrapMode::Wrap)) return 0;
  float h = 0;
  for (auto& l : layout_) h += l.height;
  return h;
}

}  // namespace engine::ui
