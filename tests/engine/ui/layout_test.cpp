// Rect transforms, the canvas's fit to the window, layout groups and content fitters.
#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {
// Gives null when the path is missing, which is reported with the path, or when the object has a
// plain transform. The expectation does not stop the test, and callers use the result at once, so
// each path must name an element the scene has built.
RectTransform* RT(const std::string& path) {
  GameObject* g = GameObject::Find(path);
  EXPECT_NE(g, nullptr) << path;
  return g ? dynamic_cast<RectTransform*>(g->transform()) : nullptr;
}
/// Screen rectangle (pixels, y down) of an element from its world corners.
Rect ScreenRect(RectTransform* rt) {
  // Two opposite corners are enough only while the element is not rotated. Screen y runs down, so
  // taking the top-left as the origin keeps both width and height positive.
  Vector3 c[4];
  rt->GetWorldCorners(c);
  Vector2 a = Canvas::WorldToScreen(c[1]), b = Canvas::WorldToScreen(c[3]);  // top-left, bottom-right
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}
// The hundredth of a pixel absorbs float rounding from scales such as 768/1080, which have no
// exact value.
void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
}
}  // namespace

TEST_F(UiFixture, CanvasScalesTheReferenceToTheWindowMatchingItsHeight) {
  CanvasScene(R"({"name": "TopRight", "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                    "pivot": [1, 1], "sizeDelta": [200, 100], "anchoredPosition": [-20, -20]}},
                 {"name": "Stretch", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
                    "pivot": [0.5, 0], "sizeDelta": [-40, 100], "anchoredPosition": [0, 10]}})");
  // The expected scale is the window height over 1080; the width plays no part in it.
  struct Case {
    int w, h;
    float scale;
  } cases[] = {
      {960, 540, 0.5f},   // 16:9 at half size
      {1920, 1080, 1},
      {2400, 1080, 1},    // a wide phone: the canvas grows wider, 2400 units
      {1024, 768, 768.0f / 1080},
  };
  // One scene is resized through all the cases, so each pass also checks that a canvas already
  // laid out adapts. The sizes are read after a frame has run at the new window size.
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Window::SetSize(c.w, c.h);
    host.Step(1);
    Canvas* canvas = Canvas::Main();
    ASSERT_NE(canvas, nullptr);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->rectTransform()->size().y, 1080, 0.01f);
    // The width in canvas units is what the height's scale leaves: 1024 / (768/1080) = 1440.
    EXPECT_NEAR(canvas->rectTransform()->size().x, c.w / c.scale, 0.01f);
    float s = c.scale;
    // The pivot is the element's own top-right corner, so its left edge lies 200 + 20 units from
    // the right of the window. At 960 x 540 this gives {850, 10, 100, 50}.
    ExpectRect(ScreenRect(RT("Canvas/TopRight")), {c.w - (200 + 20) * s, 20 * s, 200 * s, 100 * s});
    // With anchors at both sides, the -40 is taken off the parent's width, 20 at each end. The top
    // edge is 10 + 100 units above the bottom: {10, 485, 940, 50} at 960 x 540.
    ExpectRect(ScreenRect(RT("Canvas/Stretch")), {20 * s, c.h - 110 * s, c.w - 40 * s, 100 * s});
  }
  // matching the width instead
  Canvas::Main()->matchWidthOrHeight = 0;
  host.Step(1);
  // The window is still 1024 x 768 from the last case, where matching the height gave about 0.711;
  // the width gives about 0.533.
  EXPECT_NEAR(Canvas::Main()->scaleFactor(), 1024.0f / 1920, 1e-4f);
}

TEST_F(UiFixture, AnchoredPositionSurvivesParentChangesAndAdoptsDirectMoves) {
  CanvasScene(R"({"name": "Panel", "transform": {"type": "RectTransform", "sizeDelta": [800, 400]},
                  "children": [{"name": "Corner", "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                                 "pivot": [1, 0], "sizeDelta": [100, 50], "anchoredPosition": [-10, 10]}}]})");
  host.Step(1);
  RectTransform* panel = RT("Canvas/Panel");
  RectTransform* corner = RT("Canvas/Panel/Corner");
  // Half of 800 x 400 puts the anchor at (400, -200), and the offset (-10, 10) is added to it.
  EXPECT_EQ(corner->localPosition(), (Vector3{390, -190, 0}));  // the panel's bottom-right, 10 in
  // No frame runs between this and the checks, so the child's position must be right as soon as
  // the parent's size changes.
  panel->set_sizeDelta({1000, 600});
  EXPECT_EQ(corner->anchoredPosition(), (Vector2{-10, 10}));
  EXPECT_EQ(corner->localPosition(), (Vector3{490, -290, 0})) << "it stays pinned to the corner";
  corner->set_localPosition({400, -200, 0});  // a tween of the local position, say
  // The anchor is now at (500, -300), so the offset is worked back as (400 - 500, -200 + 300).
  EXPECT_EQ(corner->anchoredPosition(), (Vector2{-100, 100}));
  // A frame runs to show that layout does not put the element back at its earlier offset.
  host.Step(1);
  EXPECT_EQ(corner->localPosition(), (Vector3{400, -200, 0})) << "the move is kept";
  corner->set_pivot({0, 1});
  EXPECT_EQ(corner->anchoredPosition(), (Vector2{-100, 100}));
  // The rectangle is measured from the pivot: with the pivot at the top-left, it spans 0 to 100
  // across and -50 to 0 upwards.
  EXPECT_EQ(corner->rect(), (Rect{0, -50, 100, 50}));
}

TEST_F(UiFixture, LayoutGroupsPlaceTheirChildren) {
  CanvasScene(R"({"name": "List", "transform": {"type": "RectTransform", "sizeDelta": [400, 100]},
                  "components": [{"type": "VerticalLayoutGroup", "spacing": 10, "padding": [20, 20, 30, 30],
                                  "childAlignment": "UpperCenter"},
                                 {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
                  "children": [
                    {"name": "A", "transform": {"type": "RectTransform", "sizeDelta": [300, 50]}},
                    {"name": "Off", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [300, 50]}},
                    {"name": "B", "transform": {"type": "RectTransform", "sizeDelta": [200, 80]}},
                    {"name": "C", "transform": {"type": "RectTransform", "sizeDelta": [360, 40]}}]},
                 {"name": "Grid", "transform": {"type": "RectTransform", "sizeDelta": [330, 330], "anchoredPosition": [600, 0]},
                  "components": [{"type": "GridLayoutGroup", "cellSize": [100, 100], "spacing": [10, 10]}],
                  "children": [
                    {"name": "G0", "transform": {"type": "RectTransform"}}, {"name": "G1", "transform": {"type": "RectTransform"}},
                    {"name": "G2", "transform": {"type": "RectTransform"}}, {"name": "G3", "transform": {"type": "RectTransform"}}]})");
  host.Step(1);
  RectTransform* list = RT("Canvas/List");
  // The sum is 250: three active children with two gaps, and 30 of padding at each end. The hidden
  // child adds neither its height nor a gap.
  EXPECT_NEAR(list->size().y, 30 + 50 + 10 + 80 + 10 + 40 + 30, 0.01f) << "the fitter sizes the list";
  // children are placed from the list's top-left (y down), centred across it; the inactive one takes no room
  auto topLeft = [&](const char* path) {
    RectTransform* rt = RT(path);
    Rect r = rt->rect();
    Vector3 p = rt->localPosition();
    Rect lr = list->rect();
    // A child's position is that of its pivot, so its rectangle is added to reach its edges; y is
    // then turned to run down from the list's top.
    return Vector2{p.x + r.x - lr.x, (lr.y + lr.height) - (p.y + r.y + r.height)};
  };
  // A is centred at (400 - 300) / 2 = 50. Each next child starts below the last one and a gap: 30
  // + 50 + 10 = 90, then 90 + 80 + 10 = 180.
  EXPECT_EQ(topLeft("Canvas/List/A"), (Vector2{50, 30}));
  EXPECT_EQ(topLeft("Canvas/List/B"), (Vector2{100, 90}));
  EXPECT_EQ(topLeft("Canvas/List/C"), (Vector2{20, 180}));

  // three cells fit across 330 units: the fourth starts the second row
  RectTransform* grid = RT("Canvas/Grid");
  auto cell = [&](const char* path) {
    RectTransform* rt = RT(path);
    Vector3 p = rt->localPosition();
    Rect gr = grid->rect();
    // The position alone is the centre only because the cells keep a centred pivot.
    return Vector2{p.x - gr.x, (gr.y + gr.height) - p.y};  // the cell's centre from the grid's top-left
  };
  // Three cells and two gaps take 320 units, and a fourth would need 430. Centres are 110 apart,
  // so G2 is at 50 + 220 and the second row at 50 + 110.
  EXPECT_EQ(cell("Canvas/Grid/G0"), (Vector2{50, 50}));
  EXPECT_EQ(cell("Canvas/Grid/G2"), (Vector2{270, 50}));
  EXPECT_EQ(cell("Canvas/Grid/G3"), (Vector2{50, 160}));
  // The scene gives this child no size, so the 100 x 100 comes from the group's cell size.
  EXPECT_EQ(RT("Canvas/Grid/G1")->size(), (Vector2{100, 100}));
}

TEST_F(UiFixture, AFittedTextTakesItsPreferredSize) {
  CanvasScene(R"({"name": "Label", "transform": {"type": "RectTransform", "sizeDelta": [10, 10]},
                  "components": [{"type": "Text", "text": "一二三", "fontSize": 50, "horizontalOverflow": "Overflow"},
                                 {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize", "verticalFit": "PreferredSize"}]})");
  host.Step(1);
  RectTransform* rt = RT("Canvas/Label");
  // Three full-width characters at size 50 take 50 units each. The height depends on the font's
  // line, so it has only a lower bound.
  EXPECT_NEAR(rt->size().x, 150, 0.01f);
  EXPECT_GT(rt->size().y, 50);
  EXPECT_EQ(Find<Text>("Canvas/Label")->cachedTextGenerator().characterCountVisible(), 3) << "and shows whole";
}
