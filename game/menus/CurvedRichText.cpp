#include "menus/CurvedRichText.h"

using namespace engine;
using namespace engine::ui;

namespace common::ui {

CurvedRichText::CurvedRichText() : CurvedText(1.42f, 1.0f) {}

// Skips the text's glyph population on purpose: the rich member bends what the graphic base yields.
void CurvedRichText::PopulateUnbent(VertexHelper& vh) {
  Graphic::OnPopulateMesh(vh);  // NOLINT(bugprone-parent-virtual-call)
}

void CurvedRichText::Reflect(TypeBuilder<CurvedRichText>& t) { t.Base<CurvedText>(); }

}  // namespace common::ui
