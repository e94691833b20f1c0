#pragma once
// A fixed on-screen joystick: a round background with a handle the player drags. Its horizontal and
// vertical values are in -1..1: the pointer's offset from the background's centre over the background's
// radius, kept inside the unit circle, and zero while its length is below `deadZone`. The handle follows
// the value (out to `handleRange` radii).
//
// Pressing does not move the stick; dragging does. onPointerDown, onDrag and onPointerUp run after the
// stick has taken the pointer's position; onPointerUp's listeners still read the values at release,
// after which the stick returns to its centre.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Event.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler {
 public:
  enum class AxisOptions { Both, Horizontal, Vertical };

  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vector2 Direction() const { return input_; }
  /// Whether a press on the stick is held.
  bool isPressed() const { return pressed_; }
  /// Puts the value back to zero and the handle at the centre.
  void ResetInput();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Joystick>& t);

  /// The round area the stick moves in (the joystick's own rectangle when unset).
  Ref<RectTransform> background;
  Ref<RectTransform> handle;
  float handleRange = 1.0f;
  float deadZone = 0.0f;
  AxisOptions axisOptions = AxisOptions::Both;
  Event<> onPointerDown;
  Event<> onDrag;
  Event<> onPointerUp;

 private:
  RectTransform* Area() const;
  void Follow(Vector2 screen);

  Vector2 input_{};
  bool pressed_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Joystick::AxisOptions, Both, Horizontal, Vertical)
