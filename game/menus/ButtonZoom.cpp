/*
 * Turns pointer events into a caption toggle and a size tween. Awake must run before the events,
 * because it finds the caption and records the size that growing and shrinking are measured from.
 * The size changes all go through ScaleTo, which keeps a single tween in scaleTween_.
 */
#include "menus/ButtonZoom.h"

#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

void ButtonZoom::Awake() {
  engine::Transform* t = transform();
  // A childless button loses isHaveText here, but nothing turns it on, so a false from the scene
  // data stays false.
  if (t->childCount() == 0) isHaveText = false;
  else buttonBox = t->GetChild(0)->gameObject();
  // Only x is kept because ScaleTo gives all three axes one value. At 0.5 and the default factor
  // the button grows to 0.6.
  startScale = t->localScale().x;
}

void ButtonZoom::Start() {
  if (isHaveText && isFade && buttonBox) buttonBox->SetActive(false);
}

void ButtonZoom::OnPointerEnter(engine::ui::PointerEventData&) {
  if (isClick) return;
  if (isHaveText && isFade && buttonBox) buttonBox->SetActive(true);
  ScaleTo(startScale * scaleFactor, fadeInTime);
}

void ButtonZoom::OnPointerExit(engine::ui::PointerEventData&) {
  if (isClick) return;
  FadeOut();
  ScaleTo(startScale, fadeOutTime);
}

void ButtonZoom::OnPointerDown(engine::ui::PointerEventData&) {
  if (isClick) return;
  ScaleTo(startScale, fadeOutTime);
  FadeOut();
}

void ButtonZoom::FadeOut() {
  if (isHaveText && isFade && buttonBox) buttonBox->SetActive(false);
}

// Only the flag changes: a button already grown stays grown, and a running tween goes on.
void ButtonZoom::SetClick(bool isClickEnd) { isClick = isClickEnd; }

void ButtonZoom::ScaleTo(float s, float seconds) {
  // Without the kill, a pointer leaving mid-growth would leave two tweens writing the scale at
  // once.
  scaleTween_.Kill();
  scaleTween_ = engine::DOScale(transform(), s, seconds);
}

void ButtonZoom::Reflect(engine::TypeBuilder<ButtonZoom>& t) {
  t.Field("isFade", &ButtonZoom::isFade)
      .Field("buttonBox", &ButtonZoom::buttonBox)
      .Field("startScale", &ButtonZoom::startScale)
      .Field("scaleFactor", &ButtonZoom::scaleFactor)
      .Field("fadeInTime", &ButtonZoom::fadeInTime)
      .Field("fadeOutTime", &ButtonZoom::fadeOutTime)
      .Field("isHaveText", &ButtonZoom::isHaveText)
      .Field("isClick", &ButtonZoom::isClick)
      .Method("FadeOut", &ButtonZoom::FadeOut)
      .Method("SetClick", &ButtonZoom::SetClick);
}
