#pragma once
// The rich-text member of the curved texts: the same fields and bend as CurvedText, with a larger default
// circle bending the ends up. What it bends is the population of the general graphic base (one quad over
// the rectangle in the text's colour), not the rich text's own glyph mesh.
#include "engine/core/TypeRegistry.h"
#include "menus/CurvedText.h"

namespace common::ui {

class CurvedRichText : public CurvedText {
 public:
  CurvedRichText();

  static void Reflect(engine::TypeBuilder<CurvedRichText>& t);

 protected:
  /// The general graphic's quad over the rectangle.
  void PopulateUnbent(engine::ui::VertexHelper& vh) override;
};

}  // namespace common::ui
