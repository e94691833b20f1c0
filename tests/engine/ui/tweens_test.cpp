// Tweens of UI values: fades, colours, fills and anchored positions on the tween manager's clock.
#include "UiFixture.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

TEST_F(UiFixture, UiTweensDriveTheirValuesAndEndWithTheirTarget) {
  RegisterTweenTypes();
  CanvasScene(R"({"name": "Ring", "transform": {"type": "RectTransform", "sizeDelta": [200, 200]},
                  "components": [{"type": "Image", "color": "#FFFFFF", "imageType": "Filled", "fillAmount": 1}]})");
  host.Step(1);
  auto* image = Find<ui::Image>("Canvas/Ring");
  auto* rt = image->rectTransform();
  DOFade(image, 0.0f, 1.0f)->SetEase(Ease::Linear);
  DOFillAmount(image, 0.0f, 0.1f)->SetUpdate(true);  // unscaled, like the shop's buy ring
  DOAnchorPos(rt, {300, -100}, 0.5f)->SetEase(Ease::Linear);
  host.Step(30);  // half a second
  EXPECT_NEAR(image->color().a, 0.5f, 0.03f);
  EXPECT_EQ(image->fillAmount(), 0.0f);
  EXPECT_NEAR(rt->anchoredPosition().x, 300, 0.01f);
  EXPECT_NEAR(rt->anchoredPosition().y, -100, 0.01f);
  host.Step(31);
  EXPECT_EQ(image->color().a, 0.0f) << "the fade is done";
  int rebuilds = image->rebuildCount();
  DOColor(image, {1, 0, 0, 1}, 0.2f);
  host.Step(20);
  EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
  EXPECT_GT(image->rebuildCount(), rebuilds) << "a colour change shows";

  DOFade(image, 0.0f, 1.0f);
  Destroy(image->gameObject());
  host.Step(5);  // the tween ends quietly with its target
}
