/*
 * Registers the touch target with the UI text as its base type.
 */
#include "menus/Touchable.h"

namespace common::ui {

void Touchable::Reflect(engine::TypeBuilder<Touchable>& t) { t.Base<engine::ui::Text>(); }

}  // namespace common::ui
