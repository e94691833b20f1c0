// The UI look-book scene: every control builds from scene data, takes its designer values and draws.
#include <cstdlib>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

TEST_F(UiFixture, LookBookBuildsAndDraws) {
  SceneManager::Initialise();
  EXPECT_EQ(SceneManager::BuildIndexOf("UiLookBook"), -1) << "not part of the game's build order";
  SceneManager::LoadScene("UiLookBook");
  for (int i = 0; i < 3; ++i) Shot();
  engine::Image img = Shot();
  if (const char* out = std::getenv("UI_LOOKBOOK_PNG")) img.SavePNG(out);
  for (auto& l : host.log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;

  EXPECT_EQ(FindObjectsOfType<Button>().size(), 3u);
  EXPECT_FALSE(Find<Button>("Canvas/Controls/Locked")->interactable());
  EXPECT_EQ(Find<Slider>("Canvas/Controls/Music")->value(), 50);
  EXPECT_EQ(Find<Slider>("Canvas/Controls/Effects")->value(), 80);
  EXPECT_EQ(Find<ScrollRect>("Canvas/Levels")->content->childCount(), 7);
  EXPECT_EQ(Find<Text>("Canvas/Title")->font(), Font::Load("title"));
  ASSERT_NE(Canvas::Main(), nullptr);

  auto px = [&](Vector2 canvasFromCentre) {
    Vector2 s = Screen(canvasFromCentre);
    return img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  // the mana ring: 65 % from the top, clockwise, so its right side is vermilion and its left is not
  Color32 right = px({630 + 96, 200}), left = px({630 - 96, 200});
  EXPECT_GT(right.r, 150);
  EXPECT_LT(right.g, 90);
  EXPECT_LT(std::abs(left.r - left.g), 30) << "grey wash, not red";
  // the coin bar is half gold
  Color32 gold = px({630 - 90, 10}), empty = px({630 + 90, 10});
  EXPECT_GT(gold.r - gold.b, 80);
  EXPECT_LT(std::abs(empty.r - empty.b), 20);
  // the scroll list's first row is drawn inside the panel and the list is clipped at its frame
  EXPECT_GT(InkedPixels(img, {Screen({-200, 170}).x, Screen({-200, 170}).y, 150, 30}), 200);
  EXPECT_EQ(Find<Joystick>("Canvas/Joystick")->Direction(), Vector2{}) << "untouched";
}
