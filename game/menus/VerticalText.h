#pragma once
// Sets the plain UI text on its object in vertical columns, as Chinese is written vertically: each line
// of the text is one column, the first standing at the right edge of the rectangle (its characters' centres
// half a font size inside it) and the others to its left; within a column the characters run down from the
// top edge. It moves the text's glyph quads after the UI has laid them out, so the face, colours and
// rich-text styling stay, and each glyph is centred in its cell (punctuation included). The leaderboard rows
// show player names through setText and size them with ResetText. The offsets assume a centred pivot.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Text.h"

class VerticalText : public engine::ui::BaseMeshEffect {
 public:
  /// Takes the text on the object, lets it run past its rectangle both ways and makes it ignore the pointer.
  void Awake() override;
  /// Sizes the font for the text's length (SetFontSize).
  void ResetText();
  /// Font size 50 for fewer than 11 characters, else 500 / characters truncated (11 -> 45, 20 -> 25).
  void SetFontSize();
  /// Shows `s`, cut into columns of `_lineCount` characters when that is positive, unchanged otherwise.
  void setText(std::string s);
  /// Moves every shown character's quad to its cell: its line is the column, its place in the line the row.
  void ModifyMesh(engine::ui::VertexHelper& vh) override;

  static void Reflect(engine::TypeBuilder<VerticalText>& t);

  // ---- designer fields and state, in declaration order ----
  /// Distance between the characters of a column, in font sizes.
  float spacing = 1;
  /// Characters per column when a text is set through setText; 0 or less leaves the text as given.
  int _lineCount = 0;
  /// Distance between columns (the text's line spacing times the font size), set at every rebuild.
  float lineSpacing = 1;
  /// Distance between the characters of a column in canvas units, set at every rebuild.
  float textSpacing = 1;
  /// Centre of the first character, set at every rebuild.
  float xOffset = 0, yOffset = 0;
  /// The text on the same object, taken when the component is created.
  engine::Ref<engine::ui::Text> text;
  /// The columns of the last setText.
  std::vector<std::string> _subStrList;
};
