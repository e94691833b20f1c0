#pragma once
// A button that grows while the pointer is over it (to `scaleFactor` × its own size over `fadeInTime`)
// and shrinks back when the pointer leaves or presses it (over `fadeOutTime`). Its first child, when
// it has one, is a caption box shown only while the pointer is over it (with `isFade`). While
// `isClick` is set (SetClick) the pointer is ignored: a button in the middle of its own action keeps
// its size.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"

class ButtonZoom : public engine::Component,
                   public engine::ui::IPointerEnterHandler,
                   public engine::ui::IPointerExitHandler,
                   public engine::ui::IPointerDownHandler {
 public:
  /// Shows the caption and grows, unless isClick.
  void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
  /// Hides the caption and shrinks back, unless isClick.
  void OnPointerExit(engine::ui::PointerEventData& eventData) override;
  /// Shrinks back and hides the caption, unless isClick.
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  /// Hides the caption box (when there is one and isFade).
  void FadeOut();
  /// Sets isClick: true makes the pointer events do nothing until it is set false again.
  void SetClick(bool isClickEnd);

  /// Takes the caption box (the first child, inactive ones too) and the button's own x scale.
  void Awake() override;
  /// Hides the caption box when it shows only under the pointer.
  void Start() override;

  static void Reflect(engine::TypeBuilder<ButtonZoom>& t);

  // ---- designer fields and state, in declaration order ----
  bool isFade = true;
  engine::Ref<engine::GameObject> buttonBox;
  float startScale = 1.0f;
  float scaleFactor = 1.2f;
  /// Seconds (scaled time).
  float fadeInTime = 0.2f;
  float fadeOutTime = 0.2f;
  bool isHaveText = true;
  bool isClick = false;

 private:
  /// Tweens the scale to `s` on all three axes over `seconds`, in place of the running size tween.
  void ScaleTo(float s, float seconds);
  engine::TweenHandle scaleTween_;
};
