// An element's upright placement: taken when the screen turns taller than wide, given back when it turns
// wide again, kept through resizes that keep the shape, and applied to a panel that opens only later.
#include <string>

#include "UiFixture.h"
#include "engine/ui/PortraitLayout.h"

using namespace engine;
using namespace engine::ui;

namespace {

class PortraitLayoutTest : public ui_test::UiFixture {};

TEST_F(PortraitLayoutTest, TheUprightPlacementFollowsTheScreensShapeBothWays) {
  // The title sits in the middle band on a wide screen; upright it moves to the top with a new size, its
  // pivot left as the data gives it. The panel is hidden when the screen turns.
  host.SceneFromText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Canvas", "tag": "MainCanvas", "transform": {"type": "RectTransform"},
     "components": [{"type": "Canvas", "scaleMode": "ShorterSide"}], "children": [
      {"name": "Title", "transform": {"type": "RectTransform", "sizeDelta": [900, 300], "anchoredPosition": [0, 300]},
       "components": [{"type": "Image"},
                      {"type": "PortraitLayout", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                       "sizeDelta": [1000, 320], "anchoredPosition": [0, -500]}]},
      {"name": "Panel", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [400, 200],
                                                          "anchoredPosition": [0, -200]},
       "components": [{"type": "Image"}, {"type": "PortraitLayout", "anchoredPosition": [0, -600]}]}]}]})");
  auto* title = Find<RectTransform>("/Canvas/Title");
  auto* panel = dynamic_cast<RectTransform*>(title->parent()->children().back());
  ASSERT_NE(panel, nullptr);
  struct Step {
    int w, h;
    bool upright;
  } steps[] = {{1280, 720, false}, {720, 1280, true}, {1080, 1920, true}, {2340, 1080, false}, {768, 1024, true}};
  bool panelShown = false;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Window::SetSize(s.w, s.h);
    host.Step(1);
    if (s.upright && !panelShown) {
      panel->gameObject()->SetActive(true);
      panelShown = true;
      host.Step(1);
    }
    const Vector2 anchor = s.upright ? Vector2{0.5f, 1} : Vector2{0.5f, 0.5f};
    EXPECT_EQ(title->anchorMin(), anchor);
    EXPECT_EQ(title->anchorMax(), anchor);
    EXPECT_EQ(title->pivot(), (Vector2{0.5f, 0.5f})) << "a pivot the data leaves out stays";
    EXPECT_EQ(title->sizeDelta(), s.upright ? (Vector2{1000, 320}) : (Vector2{900, 300}));
    EXPECT_EQ(title->anchoredPosition(), s.upright ? (Vector2{0, -500}) : (Vector2{0, 300}));
    EXPECT_EQ(title->GetComponent<PortraitLayout>()->portraitApplied(), s.upright);
    // The screen places the title's centre where the anchors say: upright, 500 units below the top.
    Vector3 c[4];
    title->GetWorldCorners(c);
    const float scale = static_cast<float>(std::min(s.w, s.h)) / 1080.0f;
    const float centreY = (c[0].y + c[2].y) * 0.5f;
    EXPECT_NEAR(centreY, s.upright ? s.h - 500 * scale : s.h * 0.5f + 300 * scale, 0.1f);
    EXPECT_EQ(panel->anchoredPosition(), s.upright ? (Vector2{0, -600}) : (Vector2{0, -200}));
    EXPECT_EQ(panel->sizeDelta(), (Vector2{400, 200}));
  }
}

TEST_F(PortraitLayoutTest, APlacementMadeByTheGameOnAWideScreenIsWhatComesBack) {
  host.SceneFromText(R"({"objects": [
    {"name": "Canvas", "tag": "MainCanvas", "transform": {"type": "RectTransform"},
     "components": [{"type": "Canvas", "scaleMode": "ShorterSide"}], "children": [
      {"name": "Badge", "transform": {"type": "RectTransform", "sizeDelta": [100, 100]},
       "components": [{"type": "PortraitLayout", "anchoredPosition": [0, 700]}]}]}]})");
  Window::SetSize(1280, 720);
  host.Step(1);
  auto* badge = Find<RectTransform>("/Canvas/Badge");
  badge->set_anchoredPosition({250, -40});  // the game moved it while the screen was wide
  Window::SetSize(720, 1280);
  host.Step(1);
  EXPECT_EQ(badge->anchoredPosition(), (Vector2{0, 700}));
  Window::SetSize(1280, 720);
  host.Step(1);
  EXPECT_EQ(badge->anchoredPosition(), (Vector2{250, -40}));
}

}  // namespace
