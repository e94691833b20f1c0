#pragma once
// A slider: a value between minValue and maxValue, set by pressing or dragging along the slider (the
// handle keeps its grip offset when pressed on it). The fill rectangle stretches from the start to the
// value (or, when it carries a Filled image, its fill amount follows); the handle sits at the value.
// `onValueChanged` runs whenever the value changes, by the pointer or by code (SetValueWithoutNotify
// changes it silently).
#include "engine/ui/Event.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float value() const;
  void set_value(float v);
  /// The value as 0..1 of the range.
  float normalizedValue() const;
  void set_normalizedValue(float v);
  void SetValueWithoutNotify(float v);
  float minValue() const { return minValue_; }
  void set_minValue(float v);
  float maxValue() const { return maxValue_; }
  void set_maxValue(float v);
  /// Values are rounded to whole numbers.
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool b);
  Direction direction() const { return direction_; }
  void set_direction(Direction d);
  /// Whether a press on it is being dragged now.
  bool isDragging() const { return dragging_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

  void OnEnable() override;
  void Start() override;

  static void Reflect(TypeBuilder<Slider>& t);

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  /// Sets the value from a screen point over the handle's (or fill's) track.
  void UpdateDrag(const PointerEventData& e);
  RectTransform* Track() const;
  bool horizontal() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft; }
  bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Vector2 gripOffset_{};
  bool dragging_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Slider::Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
