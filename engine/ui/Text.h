#pragma once
// A UI text. Glyphs come from the font's atlases (rasterised for the canvas's scale), one quad per
// character (see TextGenerator): a mesh modifier on the object receives that list at every rebuild. The
// text is laid out again only when the text, its style or its rectangle changed; a colour change alone
// recolours the last layout.
//
// Rich text (on unless `supportRichText` is false): <color=#RRGGBB> or <color=#RRGGBBAA> .. </color>,
// <size=N> .. </size>; anything else in angle brackets is shown as written.
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextGenerator.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  Text();

  std::string text() const { return text_; }
  void set_text(std::string s);
  /// The face; "ui" when unset.
  FontRef font() const { return font_; }
  void set_font(FontRef f);
  /// Size in canvas units, before the text size factor.
  int fontSize() const { return fontSize_; }
  /// The size as drawn: fontSize under the text size factor (see SetSizeFactor).
  int drawnFontSize() const { return ScaledSize(fontSize_); }
  void set_fontSize(int s);
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor a);
  float lineSpacing() const { return lineSpacing_; }
  void set_lineSpacing(float s);
  bool supportRichText() const { return supportRichText_; }
  void set_supportRichText(bool b);
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void set_horizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void set_verticalOverflow(VerticalWrapMode m);

  /// The layout of the last rebuild: lines (with each one's first character) and visible characters.
  const TextGenerator& cachedTextGenerator() const { return generator_; }
  /// Width of the widest line without wrapping, and the height of all lines at the current width.
  float preferredWidth();
  float preferredHeight();
  /// The settings the text is laid out with, for a box of `extents`.
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;

  SDL_Texture* PageTexture(int page, Rect& uvRect) override;

  /// The factor every text's sizes are drawn at (the player's text size: 1, 1.25, 1.5); clamped to 0.5..3.
  /// Every text lays itself out again at its next rebuild. A size grows by it up to kLargestGrownSize and
  /// no further, and a size already above that stays as designed: the factor is for reading text, and
  /// display type (a title, a seal's character) is larger than any size it makes.
  static void SetSizeFactor(float factor);
  static float sizeFactor();
  static constexpr int kLargestGrownSize = TextGenerator::kLargestGrownSize;
  /// A designed size as drawn under the current factor.
  static int ScaledSize(int designed);

  static void Reflect(TypeBuilder<Text>& t);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool DependsOnScale() const override { return true; }
  bool StaleOnItsOwn() const override { return laidFactor_ != sizeFactor(); }
  /// Marks the layout stale (any change but the colour).
  void SetLayoutDirty();

 private:
  std::string text_;
  FontRef font_;
  int fontSize_ = 36;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.0f;
  bool supportRichText_ = true;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;

  TextGenerator generator_;
  TextGenerator layoutGenerator_;  // preferred sizes, so they never disturb the drawn layout
  bool layoutDirty_ = true;
  Vector2 laidExtents_{-1, -1}, laidPivot_{-1, -1};
  float laidScale_ = 0;
  float laidFactor_ = 0;
  Color laidColor_;
};

}  // namespace engine::ui
