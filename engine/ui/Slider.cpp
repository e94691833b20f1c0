/*
 * Keeps one number inside a range and mirrors it in the anchors of a fill and a handle rectangle.
 * A pointer position is converted to the track's local space, then to a 0..1 fraction, and ends in
 * Set, the one place where the value is clamped, stored and announced. Changes of range, rounding
 * or direction redraw on their own, because Set does nothing when the number stays the same.
 * Selectable supplies the pressed tint and the interactable check.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine::ui {

float Slider::ClampValue(float v) const {
  // The limits may come in either order: minValue 10 with maxValue 0 still clamps to 0..10.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }
void Slider::set_value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // An empty range has no meaningful fraction, so 0 is reported.
  if (Mathf::Approximately(minValue_, maxValue_)) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}
void Slider::set_normalizedValue(float v) { set_value(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::set_minValue(float v) {
  if (v == minValue_) return;
  minValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::set_maxValue(float v) {
  if (v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  // Needed even when Set changed nothing: with value 5, going from 0..10 to 0..20 keeps the value
  // but moves its fraction from 0.5 to 0.25.
  UpdateVisuals();
}
void Slider::set_wholeNumbers(bool b) {
  if (b == wholeNumbers_) return;
  wholeNumbers_ = b;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::set_direction(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  float nv = ClampValue(v);
  if (nv == value_) return;
  // Stored and drawn before the event, so a listener sees the new state; one that sets the same
  // value again stops at the check above.
  value_ = nv;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(nv);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    auto* img = fill->gameObject()->GetComponent<Image>();
    if (img && img->type() == Image::Type::Filled) {
      img->set_fillAmount(n);
    } else {
      Vector2 mn{0, 0}, mx{1, 1};
      if (horizontal()) {
        // At fraction 0.3 the fill spans anchors 0 to 0.3, or 0.7 to 1 when reversed.
        if (reversed()) mn.x = 1 - n;
        else mx.x = n;
      } else {
        if (reversed()) mn.y = 1 - n;
        else mx.y = n;
      }
      fill->set_anchorMin(mn);
      fill->set_anchorMax(mx);
    }
  }
  if (RectTransform* handle = handleRect.get()) {
    float at = reversed() ? 1 - n : n;
    Vector2 mn{0, 0}, mx{1, 1};
    if (horizontal()) mn.x = mx.x = at;
    else mn.y = mx.y = at;
    handle->set_anchorMin(mn);
    handle->set_anchorMax(mx);
  }
}

RectTransform* Slider::Track() const {
  // The handle's anchors are fractions of its parent, so pointer positions must be measured in
  // that same rectangle. The fill's parent, then the slider itself, stand in when there is no
  // handle.
  if (handleRect && handleRect->parent()) return dynamic_cast<RectTransform*>(handleRect->parent());
  if (fillRect && fillRect->parent()) return dynamic_cast<RectTransform*>(fillRect->parent());
  return dynamic_cast<RectTransform*>(transform());
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* track = Track();
  if (!track) return;
  Vector3 local = track->InverseTransformPoint(Canvas::ScreenToWorld(e.position));
  Vector2 p = Vector2{local.x, local.y} - gripOffset_;
  Rect r = track->rect();
  float len = horizontal() ? r.width : r.height;
  if (len <= 0) return;
  // With r.x -100 and a width of 200, a local x of 50 gives 150 / 200 = 0.75, which becomes 0.25
  // when reversed. Positions beyond the ends stick to 0 or 1.
  float t = Mathf::Clamp01(horizontal() ? (p.x - r.x) / len : (p.y - r.y) / len);
  set_normalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  Selectable::OnPointerDown(e);
  // Cleared at each press, so a press beside the handle brings the handle to the pointer.
  gripOffset_ = {};
  dragging_ = true;
  if (RectTransform* handle = handleRect.get()) {
    Vector3 local = handle->InverseTransformPoint(Canvas::ScreenToWorld(e.position));
    Rect hr = handle->rect();
    if (local.x >= hr.x && local.x <= hr.x + hr.width && local.y >= hr.y && local.y <= hr.y + hr.height) {
      // pressed on the handle: keep the grip so the handle does not jump
      gripOffset_ = {local.x, local.y};
      return;
    }
  }
  UpdateDrag(e);
}

void Slider::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  dragging_ = false;
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::Start() { UpdateVisuals(); }

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Base<Selectable>()
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Property("direction", &Slider::direction, &Slider::set_direction)
      .Property("minValue", &Slider::minValue, &Slider::set_minValue)
      .Property("maxValue", &Slider::maxValue, &Slider::set_maxValue)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::set_wholeNumbers)
      .Property("value", &Slider::value, &Slider::set_value)
      .Field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace engine::ui
