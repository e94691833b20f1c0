// The UI look-book scene: every control builds from scene data, takes its designer values and draws; and,
// drawn headless at the game's screen size, it matches the picture a person approved. On a mismatch the
// drawn frame and an amplified difference are kept next to the test binary. GAME_UPDATE_EXPECTED=1 rewrites
// the expected picture (look at it before committing). The look-book also shows the game's vertical and
// curved texts, so it is drawn with the game's types installed.
#include <cstdlib>
#include <filesystem>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "harness/ApprovedLook.h"
#include "menus/CurvedText.h"
#include "menus/VerticalText.h"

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

  // the vertical verse: 十 tops the right-hand column, 千 the one to its left, and both columns are inked
  auto* verse = Find<VerticalText>("Canvas/VerticalVerse");
  const auto& v = verse->text->mesh().vertices();
  ASSERT_EQ(v.size(), 13u * 4u);
  auto centre = [&](size_t i) {
    return Vector2{(v[4 * i].position.x + v[4 * i + 2].position.x) * 0.5f,
                   (v[4 * i].position.y + v[4 * i + 2].position.y) * 0.5f};
  };
  EXPECT_FLOAT_EQ(centre(0).x, verse->xOffset);
  EXPECT_FLOAT_EQ(centre(0).y, verse->yOffset);
  EXPECT_FLOAT_EQ(centre(7).x, verse->xOffset - verse->lineSpacing);
  EXPECT_FLOAT_EQ(centre(7).y, verse->yOffset);
  const Vector2 verseAt = verse->text->rectTransform()->anchoredPosition();
  for (size_t i : {size_t{0}, size_t{7}}) {
    Vector2 s = Screen(verseAt + centre(i));
    EXPECT_GT(InkedPixels(img, {s.x - 8, s.y - 8, 16, 16}), 20) << "character " << i;
  }
  // the arc rides round the breath ring: every vertex lies outside the ring, on its own circle about the
  // ring's centre
  auto* arc = Find<common::ui::CurvedText>("Canvas/ManaArc");
  const Vector2 ringCentre =
      Find<RectTransform>("Canvas/Mana")->anchoredPosition() - arc->rectTransform()->anchoredPosition();
  ASSERT_FALSE(arc->mesh().vertices().empty());
  float nearest = 1e9f, farthest = 0;
  for (const UIVertex& a : arc->mesh().vertices()) {
    float dist = std::hypot(a.position.x - ringCentre.x, a.position.y - ringCentre.y);
    nearest = std::min(nearest, dist);
    farthest = std::max(farthest, dist);
  }
  EXPECT_GT(nearest, 125) << "clear of the ring's 120";
  EXPECT_LT(farthest, 180);
}

TEST(UiLookBook, MatchesTheApprovedPicture) {
  const std::filesystem::path expectedFile =
      std::filesystem::path(GAME_TEST_DIR) / "engine/ui/expected/ui_lookbook.png";
  testing_host::TestHost host;
  RegisterRenderTypes();
  RegisterUiTypes();
  // The game's own size: a canvas unit is two thirds of a pixel, so the panels' slice edges, the goal card's
  // and the list rows' fall inside pixels, where a crack between two pieces would show.
  WindowOptions o;
  o.width = 1280;
  o.height = 720;
  o.headless = true;
  ASSERT_TRUE(Window::Open(o));
  EventSystem::current().Reset();
  SceneManager::Initialise();
  SceneManager::LoadScene("UiLookBook");
  host.Step(3);
  engine::Image shot;
  ASSERT_TRUE(Renderer::ReadPixels(shot));
  // It holds a sliced panel with sliced rows and a goal card on a dark shade.
  for (const char* path : {"Canvas/Levels", "Canvas/GoalShade/Goal"}) {
    GameObject* g = GameObject::Find(path);
    ASSERT_NE(g, nullptr) << path;
    ASSERT_NE(g->GetComponent<ui::Image>(), nullptr) << path;
    EXPECT_EQ(g->GetComponent<ui::Image>()->type(), ui::Image::Type::Sliced) << path;
  }
  if (std::getenv("GAME_UPDATE_EXPECTED")) {
    std::filesystem::create_directories(expectedFile.parent_path());
    ASSERT_TRUE(shot.SavePNG(expectedFile.string()));
    GTEST_SKIP() << "wrote " << expectedFile;
  }
  testing_host::ExpectLooksApproved(shot, expectedFile.string(), "ui_lookbook", "the UI look-book");
  SceneManager::UnloadAll();
  EventSystem::current().Reset();
  Sprite::ClearCache();
  Window::Close();
}
