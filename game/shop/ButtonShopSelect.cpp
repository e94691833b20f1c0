/*
 * Runs a row of buttons as a single choice and slides a panel between two local positions with
 * tweens. Awake collects the buttons and hooks their clicks; Start highlights the first one and
 * records where the panel rests, which later slides in aim for. Nothing may move the panel before
 * Start, or the wrong place would be recorded.
 */
#include "shop/ButtonShopSelect.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

using engine::Transform;

void ButtonShopSelect::Awake() {
  instance = this;
  const std::vector<Transform*> children = transform()->children();
  buttonList.assign(children.size(), {});
  // A child without a Button leaves a null entry, so list positions match child positions: if
  // child 1 is a plain label, the button at child 2 still reports 2.
  for (size_t i = 0; i < children.size(); ++i) {
    auto* b = children[i]->gameObject()->GetComponent<engine::ui::Button>();
    buttonList[i] = b;
    if (!b) continue;
    engine::Ref<ButtonShopSelect> self(this);
    const int index = static_cast<int>(i);
    b->onClick.AddListener([self, index] {
      if (self) self->OnClick(index);
    });
  }
}

void ButtonShopSelect::OnDestroy() {
  // If a newer row has taken the slot in its Awake, destroying the older one leaves the newer one
  // registered.
  if (instance.get() == this) instance.reset();
}

void ButtonShopSelect::Start() {
  OnClick(0);
  if (Transform* p = shopItemPanel.get()) posShopItemPanel = p->localPosition();
  started_ = true;
}

void ButtonShopSelect::OnClick(int index) {
  // An index that matches no entry is not refused: every button then shrinks and darkens.
  for (size_t i = 0; i < buttonList.size(); ++i) {
    engine::ui::Button* b = buttonList[i].get();
    if (!b) continue;
    const bool chosen = static_cast<int>(i) == index;
    engine::DOScale(b->transform(), chosen ? 1.2f : 1.0f, 0.2f);
    if (auto* image = b->gameObject()->GetComponent<engine::ui::Image>())
      engine::ui::DOColor(image, chosen ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1}, 0.2f);
  }
}

// A slide started while another runs takes over from where the panel is.
void ButtonShopSelect::ShowItemPanel() {
  if (Transform* p = shopItemPanel.get()) {
    engine::TweenManager::Kill(p);
    engine::DOLocalMove(p, posShopItemPanel, kSlideSeconds);
  }
}

void ButtonShopSelect::HideItemPanel() {
  if (Transform* p = shopItemPanel.get()) {
    engine::TweenManager::Kill(p);
    engine::DOLocalMove(p, engine::Vector3::zero(), kSlideSeconds);
  }
}

void ButtonShopSelect::SlideIn() {
  Transform* p = shopItemPanel.get();
  // Moving the panel before Start would make Start record the origin as the resting place, so an
  // early call leaves it alone.
  if (!p || !started_) return;
  engine::TweenManager::Kill(p);
  p->set_localPosition(engine::Vector3::zero());
  ShowItemPanel();
}

void ButtonShopSelect::Reflect(engine::TypeBuilder<ButtonShopSelect>& t) {
  using B = ButtonShopSelect;
  t.Field("shopItemPanel", &B::shopItemPanel)
      .Field("buttonList", &B::buttonList)
      .Field("posShopItemPanel", &B::posShopItemPanel)
      .Method("OnClick", &B::OnClick)
      .Method("ShowItemPanel", &B::ShowItemPanel)
      .Method("HideItemPanel", &B::HideItemPanel);
}
