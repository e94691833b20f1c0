#pragma once
// A double tap on this UI element shares a screenshot (the sharing service's ShareScore). Only the
// second tap of a run counts: a third tap in a row shares nothing more. Without the service (no
// sharing in this scene or build) the tap does nothing.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/IPointerClickHandler.h"

namespace quorvel::scripts::contentDB {

class DoubleClick : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  /// Shares on a click whose click count is exactly 2.
  void OnPointerClick(engine::ui::PointerEventData& eventData) override;
};

}  // namespace quorvel::scripts::contentDB
