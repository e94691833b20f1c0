#pragma once
// A touch target: a UI text that is left without text, so it catches the pointer over its rectangle
// while drawing nothing. It adds nothing to the plain text; a button or a pointer handler beside it
// does the work. Areas meant only for fingers sit under a TouchOnly holder.
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace common::ui {

class Touchable : public engine::ui::Text {
 public:
  static void Reflect(engine::TypeBuilder<Touchable>& t);
};

}  // namespace common::ui
