#pragma once
// Base of the pointer-driven controls (buttons, sliders): the interactable switch and the colour tint
// of the target graphic for the states normal, highlighted (pointer over), pressed and disabled.
// The target graphic defaults to the graphic on the same object.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine::ui {

class Graphic;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

  bool interactable() const { return interactable_; }
  /// Turning it off greys the control at once and stops it reacting (it still takes presses from the game).
  void set_interactable(bool v);
  /// Whether the control reacts now: interactable, enabled and on an active object.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void set_targetGraphic(Graphic* g);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Selectable>& t);

 protected:
  /// Applies the tint of the current state (at once or over the fade duration).
  void DoStateTransition(bool instant);

 public:
  Transition transition = Transition::ColorTint;
  ColorBlock colors;

 private:
  Ref<Graphic> targetGraphic_;  // designer field "targetGraphic"
  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Selectable::Transition, None, ColorTint)
