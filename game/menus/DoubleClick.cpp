/*
 * Turns a pointer click into a call on the linked sharing service, which is looked up afresh at
 * each double click.
 */
#include "menus/DoubleClick.h"

#include "common/IShareService.h"
#include "common/Link.h"
#include "engine/ui/PointerEventData.h"

namespace quorvel::scripts::contentDB {

void DoubleClick::OnPointerClick(engine::ui::PointerEventData& eventData) {
  if (eventData.clickCount != 2) return;
  if (auto* share = common::Link<common::IShareService>::Get()) share->ShareScore();
}

}  // namespace quorvel::scripts::contentDB
