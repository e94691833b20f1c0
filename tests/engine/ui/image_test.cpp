// Images: fills cover their share of the rectangle, sprites draw, sliced borders stay.
#include "UiFixture.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {
// 400 x 400 canvas units, 200 x 200 pixels at the centre of the 960 x 540 frame
constexpr Rect kBox{380, 170, 200, 200};
std::string FilledImage(const std::string& method, int origin, float amount) {
  return R"({"name": "I", "transform": {"type": "RectTransform", "sizeDelta": [400, 400]},
             "components": [{"type": "Image", "color": "#000000", "imageType": "Filled",
                             "fillMethod": ")" +
         method + R"(", "fillOrigin": )" + std::to_string(origin) + R"(, "fillAmount": )" + std::to_string(amount) +
         "}]}";
}
}  // namespace

TEST_F(UiFixture, FilledImageCoversItsShareOfTheRectangle) {
  struct Case {
    const char* method;
    int origin;
    float amount;
    Vector2 inkedAt, blankAt;  // canvas points that must and must not be covered
  } cases[] = {
      {"Radial360", 2, 0.5f, {100, 0}, {-100, 0}},    // from the top, clockwise: the right half
      {"Radial360", 2, 0.25f, {100, 100}, {100, -100}},  // the top-right quarter
      {"Radial360", 0, 0.5f, {-100, 0}, {100, 0}},    // from the bottom, clockwise: the left half
      {"Horizontal", 0, 0.5f, {-100, 0}, {100, 0}},   // from the left
      {"Horizontal", 1, 0.5f, {100, 0}, {-100, 0}},   // from the right
      {"Vertical", 0, 0.5f, {0, -100}, {0, 100}},     // from the bottom
      {"Vertical", 1, 0.3f, {0, 150}, {0, 0}},        // from the top, 30 %
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " origin " + std::to_string(c.origin) + " " + std::to_string(c.amount));
    CanvasScene(FilledImage(c.method, c.origin, c.amount));
    engine::Image img = Shot();
    double share = InkedPixels(img, kBox) / (kBox.width * kBox.height);
    EXPECT_NEAR(share, c.amount, 0.02);
    Vector2 in = Screen(c.inkedAt), out = Screen(c.blankAt);
    EXPECT_LT(img.GetPixel(static_cast<int>(in.x), static_cast<int>(in.y)).r, 50);
    EXPECT_GT(img.GetPixel(static_cast<int>(out.x), static_cast<int>(out.y)).r, 200);
  }
}

TEST_F(UiFixture, FillAmountFollowsAndCounterClockwiseTurnsTheOtherWay) {
  CanvasScene(FilledImage("Radial360", 2, 1.0f));
  auto* image = Find<ui::Image>("Canvas/I");
  for (float amount : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
    image->set_fillAmount(amount);
    double share = InkedPixels(Shot(), kBox) / (kBox.width * kBox.height);
    EXPECT_NEAR(share, amount, 0.02) << amount;
  }
  image->set_fillAmount(2.0f);
  EXPECT_EQ(image->fillAmount(), 1.0f) << "clamped";
  image->set_fillAmount(0.25f);
  image->set_fillClockwise(false);
  engine::Image img = Shot();
  Vector2 topLeft = Screen({-100, 100}), topRight = Screen({100, 100});
  EXPECT_LT(img.GetPixel(static_cast<int>(topLeft.x), static_cast<int>(topLeft.y)).r, 50);
  EXPECT_GT(img.GetPixel(static_cast<int>(topRight.x), static_cast<int>(topRight.y)).r, 200);
}

TEST_F(UiFixture, SpritesDrawTintedAndSlicedBordersKeepTheirWidth) {
  // the ring art, tinted red: its middle is empty, its band is red
  CanvasScene(R"({"name": "Ring", "transform": {"type": "RectTransform", "sizeDelta": [400, 400]},
                  "components": [{"type": "Image", "sprite": "art/ui/ring.svg", "color": "#FF0000"}]},
                 {"name": "Panel", "transform": {"type": "RectTransform", "sizeDelta": [1200, 240],
                                                 "anchoredPosition": [0, -400]},
                  "components": [{"type": "Image", "sprite": "art/ui/panel.svg", "imageType": "Sliced"}]})");
  engine::Image img = Shot();
  Vector2 centre = Screen({0, 0}), band = Screen({160, 0});  // ring radius 80 of 100 art px
  Color32 mid = img.GetPixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
  Color32 red = img.GetPixel(static_cast<int>(band.x), static_cast<int>(band.y));
  EXPECT_GT(mid.g, 240);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 60);
  // the panel's 8-pixel ink frame: as thick at its stretched long side as at its short one
  auto inkRun = [&](int x0, int y0, int dx, int dy) {
    int n = 0;
    for (int i = 0; i < 40; ++i) {
      Color32 c = img.GetPixel(x0 + dx * i, y0 + dy * i);
      if (c.r < 100) ++n;
    }
    return n;
  };
  Vector2 left = Screen({-600, -400}), top = Screen({0, -280});
  int side = inkRun(static_cast<int>(left.x), static_cast<int>(left.y), 1, 0);
  int topEdge = inkRun(static_cast<int>(top.x), static_cast<int>(top.y), 0, 1);
  EXPECT_GE(side, 3);
  EXPECT_NEAR(side, topEdge, 1);
}

TEST_F(UiFixture, NativeSizeIsTheArtsSize) {
  CanvasScene(R"({"name": "B", "transform": {"type": "RectTransform"},
                  "components": [{"type": "Image", "sprite": "art/ui/button.svg"}]})");
  auto* image = Find<ui::Image>("Canvas/B");
  image->SetNativeSize();
  EXPECT_EQ(dynamic_cast<RectTransform*>(image->transform())->size(), (Vector2{360, 110}));
}
