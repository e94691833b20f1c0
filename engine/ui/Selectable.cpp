/*
 * Turns pointer events and the interactable switch into one of four visual states and fades the
 * target graphic to that state's colour. The handlers record two flags, pressed and inside, and
 * the state is worked out from them on demand, so no stored state can fall out of step. Code that
 * changes a flag has to call DoStateTransition afterwards, or the old tint stays on screen.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Selectable::set_interactable(bool v) {
  if (v == interactable_) return;
  interactable_ = v;
  // A held press is dropped, so switching back on does not show Pressed; pointerInside_ is kept,
  // so it can return to Highlighted.
  if (!v) pointerDown_ = false;
  DoStateTransition(true);
}

bool Selectable::IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order is the priority: a held press wins over hovering, so the control stays Pressed while
  // the pointer slides off it.
  if (!interactable_) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::set_targetGraphic(Graphic* g) {
  targetGraphic_ = g;
  DoStateTransition(true);
}

void Selectable::DoStateTransition(bool instant) {
  Graphic* g = targetGraphic_.get();
  if (!g || transition != Transition::ColorTint) return;
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  pointerDown_ = true;
  DoStateTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
  // Unlike the press, the release is taken even when not interactable, so the flag cannot stick.
  if (e.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
  DoStateTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  DoStateTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  DoStateTransition(false);
}

void Selectable::Awake() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() { DoStateTransition(true); }

void Selectable::OnDisable() {
  pointerDown_ = pointerInside_ = false;
  if (Graphic* g = targetGraphic_.get()) g->CrossFadeColor(Color::white(), 0, true, true);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Property("interactable", &Selectable::interactable, &Selectable::set_interactable)
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("targetGraphic", &Selectable::targetGraphic_);
}

}  // namespace engine::ui
