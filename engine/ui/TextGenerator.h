#pragma once
// Lays a text out in its box and makes its mesh: one quad of four vertices (top-left, top-right,
// bottom-right, bottom-left) per character of the visible lines, in character order. Spaces and line
// breaks get quads too, of no area at the pen, so character i is always vertices 4i..4i+3.
// Character indices count Unicode characters of the text as shown (rich-text tags removed).
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/TextGenerationSettings.h"
#include "engine/ui/UIVertex.h"

namespace engine::ui {

class GlyphAtlas;

/// One laid-out line.
struct UILineInfo {
  /// Index of the line's first character.
  int startCharIdx = 0;
  /// Line height in canvas units (the tallest face of the line times the line spacing).
  float height = 0;
  /// Top of the line in the box's space (the vertices' space).
  float topY = 0;
};

class TextGenerator {
 public:
  /// Lays out `text` (UTF-8) with `settings`; false (nothing laid out) without a usable font.
  bool Populate(const std::string& text, const TextGenerationSettings& settings);
  /// Widest line with no wrapping, in canvas units.
  float GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings);
  /// Height of all lines with the settings' wrapping, in canvas units.
  float GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings);

  /// Four per visible character; `page` indexes pages().
  const std::vector<UIVertex>& verts() const { return verts_; }
  /// Every line of the text, those cut off by truncation included.
  const std::vector<UILineInfo>& lines() const { return lines_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  /// Characters of the text as shown.
  int characterCount() const { return characterCount_; }
  /// Characters of the lines that are shown (all of them unless truncated).
  int characterCountVisible() const { return characterCountVisible_; }
  int vertexCount() const { return static_cast<int>(verts_.size()); }
  /// The shared glyph pages the vertices sample (GlyphAtlas page numbers).
  const std::vector<int>& pages() const { return pages_; }
  /// Recolours the characters that took the settings' colour (not those in a <color> tag).
  void SetBaseColor(Color c);
  /// Times a layout was computed (a text is laid out again only when it changed).
  int populateCount() const { return populateCount_; }
  /// A designed size under a text size factor: grown up to kLargestGrownSize and no further, a size
  /// above that kept; under a factor of 1 or less every size is scaled plainly.
  static int ScaledSize(int designed, float factor);
  static constexpr int kLargestGrownSize = 96;

 private:
  struct Char {
    char32_t ch = 0;
    Color color;
    bool baseColour = true;
    int size = 0;
    Font* face = nullptr;
    float advance = 0;
  };
  struct Line {
    int start = 0, end = 0;  // characters [start, end)
    float width = 0;         // without trailing spaces and the break
    float height = 0, ascent = 0;
  };
  bool Layout(const std::string& text, const TextGenerationSettings& s, bool wrap);

  std::vector<Char> chars_;
  std::vector<Line> layout_;
  std::vector<UIVertex> verts_;
  std::vector<UILineInfo> lines_;
  std::vector<int> pages_;
  std::vector<bool> baseColoured_;  // per visible character
  int characterCount_ = 0;
  int characterCountVisible_ = 0;
  int populateCount_ = 0;
};

}  // namespace engine::ui
