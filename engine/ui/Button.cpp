/*
 * Sends left clicks and direct Press calls through one interactability check, so neither runs
 * onClick on a button that is not interactable.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Base<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

}  // namespace engine::ui
