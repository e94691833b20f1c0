/*
 * Turns a string and its style into glyph quads, doing the costly layout only when something it
 * depends on has changed. Setters ignore equal values and otherwise mark the layout stale; the
 * work itself waits for OnPopulateMesh, which compares the current box, pivot, canvas scale and
 * size factor with those of the last layout. Preferred sizes go through a second generator with
 * the same settings. The size factor is shared by all texts, so each one remembers the factor it
 * was laid out with.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Text::Text() {
  color_ = Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1.0f};
  font_ = Font::Default();
}

// A new layout also needs new vertices, so both are marked; setting only the flag would leave the
// old mesh until some other rebuild.
void Text::SetLayoutDirty() {
  layoutDirty_ = true;
  SetVerticesDirty();
}

void Text::set_text(std::string s) {
  if (s == text_) return;
  text_ = std::move(s);
  SetLayoutDirty();
}
void Text::set_font(FontRef f) {
  // Null is replaced before the comparison, so clearing a font that is already the default causes
  // no new layout.
  if (!f) f = Font::Default();
  if (f == font_) return;
  font_ = std::move(f);
  SetLayoutDirty();
}
void Text::set_fontSize(int s) {
  if (s == fontSize_) return;
  fontSize_ = s;
  SetLayoutDirty();
}
void Text::set_alignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  SetLayoutDirty();
}
void Text::set_lineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  SetLayoutDirty();
}
void Text::set_supportRichText(bool b) {
  if (b == supportRichText_) return;
  supportRichText_ = b;
  SetLayoutDirty();
}
void Text::set_horizontalOverflow(HorizontalWrapMode m) {
  if (m == horizontalOverflow_) return;
  horizontalOverflow_ = m;
  SetLayoutDirty();
}
void Text::set_verticalOverflow(VerticalWrapMode m) {
  if (m == verticalOverflow_) return;
  verticalOverflow_ = m;
  SetLayoutDirty();
}

namespace {
float g_sizeFactor = 1.0f;
}  // namespace

// Clamping alone would let NaN through, so a non-finite factor becomes 1; a factor of 5 becomes 3.
void Text::SetSizeFactor(float factor) { g_sizeFactor = std::clamp(std::isfinite(factor) ? factor : 1.0f, 0.5f, 3.0f); }
float Text::sizeFactor() { return g_sizeFactor; }
int Text::ScaledSize(int designed) { return TextGenerator::ScaledSize(designed, g_sizeFactor); }

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.font = font_.get();
  s.fontSize = fontSize_;
  s.sizeFactor = sizeFactor();
  s.color = color_;
  s.lineSpacing = lineSpacing_;
  s.richText = supportRichText_;
  s.textAnchor = alignment_;
  s.horizontalOverflow = horizontalOverflow_;
  s.verticalOverflow = verticalOverflow_;
  s.generationExtents = extents;
  RectTransform* rt = rectTransform();
  s.pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  Canvas* c = canvas();
  // The root canvas's scale is used, so text in a nested canvas follows the scale of the whole
  // tree.
  s.scaleFactor = c ? c->rootCanvas()->scaleFactor() : 1.0f;
  return s;
}

float Text::preferredWidth() {
  RectTransform* rt = rectTransform();
  return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings(rt ? rt->size() : Vector2{}));
}

float Text::preferredHeight() {
  RectTransform* rt = rectTransform();
  return layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings(rt ? rt->size() : Vector2{}));
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  RectTransform* rt = rectTransform();
  if (!rt) return;
  TextGenerationSettings s = GetGenerationSettings(rt->size());
  // These inputs can change without a call to any setter here, so they are compared at each
  // rebuild.
  bool sameBox = s.generationExtents == laidExtents_ && s.pivot == laidPivot_ && s.scaleFactor == laidScale_;
  if (layoutDirty_ || !sameBox || laidFactor_ != s.sizeFactor) {
    generator_.Populate(text_, s);
    layoutDirty_ = false;
    laidExtents_ = s.generationExtents;
    laidPivot_ = s.pivot;
    laidScale_ = s.scaleFactor;
    laidFactor_ = s.sizeFactor;
  } else if (s.color != laidColor_) {
    generator_.SetBaseColor(s.color);  // a colour change alone keeps the layout
  }
  // Recorded on both paths, since a full layout has already used the new colour.
  laidColor_ = s.color;
  const auto& v = generator_.verts();
  // Four vertices make one quad: 8 vertices add quads at 0 and 4, and an empty list adds none.
  for (size_t i = 0; i + 3 < v.size(); i += 4) vh.AddUIVertexQuad(&v[i]);
}

SDL_Texture* Text::PageTexture(int page, Rect& uvRect) {
  // Set before the range check, so the caller gets a full rectangle even when the page does not
  // exist.
  uvRect = {0, 0, 1, 1};
  const auto& pages = generator_.pages();
  if (page < 0 || page >= static_cast<int>(pages.size())) return nullptr;
  return GlyphAtlas::PageTexture(pages[static_cast<size_t>(page)], uvRect);
}

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>()
      .Property("text", &Text::text, &Text::set_text)
      .Property("font", &Text::font, &Text::set_font)
      .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
      .Property("alignment", &Text::alignment, &Text::set_alignment)
      .Property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing)
      .Property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
      .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::set_horizontalOverflow)
      .Property("verticalOverflow", &Text::verticalOverflow, &Text::set_verticalOverflow);
}

}  // namespace engine::ui
