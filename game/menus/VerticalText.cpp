/*
 * Lays text out in vertical columns in two stages. setText cuts the string into lines of
 * _lineCount characters, and ModifyMesh later moves each laid-out glyph so that its line becomes a
 * column and its place in the line a row. SetFontSize measures the text already set, so it has to
 * run after setText to fit a new string. Without a text component the setters log an error and the
 * mesh is left alone.
 */
#include "menus/VerticalText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace engine::ui;

namespace {

/// Byte offsets where the UTF-8 characters of `s` start.
std::vector<size_t> CharacterStarts(const std::string& s) {
  std::vector<size_t> starts;
  // UTF-8 continuation bytes have the form 10xxxxxx, so any other byte opens a character: the
  // bytes 61 E4 B8 AD give the starts 0 and 1.
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

}  // namespace

void VerticalText::Awake() {
  text = GetComponent<Text>();
  if (!text) {
    Debug::LogError("VerticalText: 对象上没有文本");
    return;
  }
  // Wrapping would add line breaks of its own, and each of them would become an extra column in
  // ModifyMesh.
  text->set_horizontalOverflow(HorizontalWrapMode::Overflow);
  text->set_verticalOverflow(VerticalWrapMode::Overflow);
  text->set_raycastTarget(false);
}

void VerticalText::ResetText() { SetFontSize(); }

void VerticalText::SetFontSize() {
  if (!text) {
    Debug::LogError("VerticalText: 对象上没有文本");
    return;
  }
  // Line breaks inserted by setText count as characters: 12 characters in columns of 5 become 14,
  // so the size is 500 / 14 = 35. An empty text takes 50 and never reaches the division.
  const int n = static_cast<int>(CharacterStarts(text->text()).size());
  text->set_fontSize(n < 11 ? 50 : static_cast<int>(500.0f / static_cast<float>(n)));
}

void VerticalText::setText(std::string s) {
  if (!text) {
    Debug::LogError("VerticalText: 对象上没有文本");
    return;
  }
  if (_lineCount > 0) {
    _subStrList.clear();
    std::vector<size_t> starts = CharacterStarts(s);
    std::string joined;
    for (size_t c = 0; c < starts.size(); c += static_cast<size_t>(_lineCount)) {
      size_t end = c + static_cast<size_t>(_lineCount);
      // Cuts at character starts, so no multi-byte character is split. For 12 characters and
      // _lineCount 5, c runs over 0, 5 and 10; the last piece has no start at 15 and ends with the
      // string.
      size_t from = starts[c], to = end < starts.size() ? starts[end] : s.size();
      std::string piece = s.substr(from, to - from);
      if (piece.empty()) continue;
      if (!_subStrList.empty()) joined += '\n';
      joined += piece;
      _subStrList.push_back(std::move(piece));
    }
    s = std::move(joined);
  }
  text->set_text(std::move(s));
}

void VerticalText::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || !text) return;
  RectTransform* rt = text->rectTransform();
  if (!rt) return;
  const int f = text->drawnFontSize();
  const Rect r = rt->rect();
  lineSpacing = text->lineSpacing() * static_cast<float>(f);
  textSpacing = spacing * static_cast<float>(f);
  // half the font size rounded down: an odd size sits half a unit nearer the edge
  const int half = f / 2;
  // For a width of 200 and a drawn size of 50 this is 100 - 25 = 75; with line spacing 1 the
  // columns then stand at 75, 25, -25 and so on.
  xOffset = r.width * 0.5f - static_cast<float>(half);
  yOffset = r.height * 0.5f - static_cast<float>(half);

  std::vector<UIVertex>& verts = vh.vertices();
  auto place = [&](int i, int row, int column) {
    // a line cut off below a truncating box has no quads in the mesh
    if (i < 0 || 4 * static_cast<size_t>(i) + 3 >= verts.size()) return;
    // Vertices 0 and 2 are taken as opposite corners, so their midpoint is the glyph's centre.
    const Vector3 a = verts[4 * static_cast<size_t>(i)].position, c = verts[4 * static_cast<size_t>(i) + 2].position;
    const Vector3 centre{(a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f, (a.z + c.z) * 0.5f};
    const Vector3 cell{xOffset - static_cast<float>(column) * lineSpacing,
                       yOffset - static_cast<float>(row) * textSpacing, 0};
    for (size_t k = 0; k < 4; ++k) {
      Vector3& p = verts[4 * static_cast<size_t>(i) + k].position;
      // The four corners get the same shift, so the glyph keeps its size and shape.
      p = p - centre + cell;
    }
  };
  const TextGenerator& gen = text->cachedTextGenerator();
  const auto& lines = gen.lines();
  for (size_t c = 0; c < lines.size(); ++c) {
    const int s = lines[c].startCharIdx;
    // a line is placed without the break that ends it; the last one up to the shown characters' end
    const int end = c + 1 < lines.size() ? lines[c + 1].startCharIdx - 1 : gen.characterCountVisible();
    // The character index is also the quad index, counting line breaks. For "abc", a break and
    // "de" the lines start at 0 and 4, so e, at index 5, goes to row 1 of column 1.
    for (int i = s; i < end; ++i) place(i, i - s, static_cast<int>(c));
  }
}

void VerticalText::Reflect(TypeBuilder<VerticalText>& t) {
  t.Field("spacing", &VerticalText::spacing)
      .Field("_lineCount", &VerticalText::_lineCount)
      .Field("lineSpacing", &VerticalText::lineSpacing)
      .Field("textSpacing", &VerticalText::textSpacing)
      .Field("xOffset", &VerticalText::xOffset)
      .Field("yOffset", &VerticalText::yOffset)
      .Field("text", &VerticalText::text)
      .Field("_subStrList", &VerticalText::_subStrList)
      .Method("ResetText", &VerticalText::ResetText)
      .Method("SetFontSize", &VerticalText::SetFontSize)
      .Method("setText", &VerticalText::setText);
}
