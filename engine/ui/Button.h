#pragma once
// A button: `onClick` runs when a left press begins and ends on it while it is interactable.
#include "engine/ui/Event.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData& eventData) override;
  /// Clicks the button as a press would (nothing when it is not interactable).
  void Press();

  static void Reflect(TypeBuilder<Button>& t);

  Event<> onClick;
};

}  // namespace engine::ui
