#include "menus/CurvedRichText.h"

using namespace engine;
using namespace engine::ui;

namespace common::ui {

CurvedRichText::CurvedRichText() : CurvedText(1.42f, 1.0f) {}

void CurvedRichText::PopulateUnbent(VertexHelper& vh) { Graphic::OnPopulateMesh(vh); }

void CurvedRichText::Reflect(TypeBuilder<CurvedRichText>& t) { t.Base<CurvedText>(); }

}  // namespace common::ui
