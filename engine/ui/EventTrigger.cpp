/*
 * Registers the event lists as named fields, so that scene data can fill in the calls that the
 * handlers in the header run when a pointer event arrives.
 */
#include "engine/ui/EventTrigger.h"

namespace engine::ui {

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& t) {
  t.Field("pointerEnter", &EventTrigger::pointerEnter)
      .Field("pointerExit", &EventTrigger::pointerExit)
      .Field("pointerDown", &EventTrigger::pointerDown)
      .Field("pointerUp", &EventTrigger::pointerUp)
      .Field("pointerClick", &EventTrigger::pointerClick)
      .Field("beginDrag", &EventTrigger::beginDrag)
      .Field("drag", &EventTrigger::drag)
      .Field("endDrag", &EventTrigger::endDrag);
}

}  // namespace engine::ui
