// Sliders, scroll views and the joystick driven by scripted pointer input.
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {

// A slider 800 units wide whose handle track is inset 40 units at each end (so 720 units of travel).
const char* kSlider = R"({"name": "S", "transform": {"type": "RectTransform", "sizeDelta": [800, 80]},
  "components": [{"type": "Image", "color": "#CCCCCC"},
                 {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 50,
                  "fillRect": "/Canvas/S/Fill Area/Fill", "handleRect": "/Canvas/S/Handle Area/Handle"}],
  "children": [
    {"name": "Fill Area", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, 0]},
     "children": [{"name": "Fill", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "Image", "color": "#C23B2E"}]}]},
    {"name": "Handle Area", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, 0]},
     "children": [{"name": "Handle", "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "sizeDelta": [60, 0]},
                   "components": [{"type": "Image", "color": "#000000"}]}]}]})";

// A viewport of 600 x 400 units over content of 600 x 1400, scrolled vertically; a button on the content.
const char* kScroll = R"({"name": "Scroll", "transform": {"type": "RectTransform", "sizeDelta": [600, 400]},
  "components": [{"type": "Image", "color": "#EEEEEE"},
                 {"type": "ScrollRect", "content": "/Canvas/Scroll/Content", "horizontal": false, "movementType": "Elastic"},
                 {"type": "RectMask2D"}],
  "children": [
    {"name": "Content", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 1400]},
     "children": [{"name": "Row", "transform": {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                                                 "pivot": [0.5, 1], "sizeDelta": [500, 150], "anchoredPosition": [0, -20]},
                   "components": [{"type": "Image", "color": "#444444"}, {"type": "Button"}]}]}]})";

const char* kJoystick = R"({"name": "Stick", "transform": {"type": "RectTransform", "sizeDelta": [300, 300]},
  "components": [{"type": "Image", "color": "#DDDDDD"},
                 {"type": "Joystick", "handle": "/Canvas/Stick/Handle", "deadZone": 0.1}],
  "children": [{"name": "Handle", "transform": {"type": "RectTransform", "sizeDelta": [100, 100]},
                "components": [{"type": "Image", "color": "#111111", "raycastTarget": false}]}]})";

}  // namespace

TEST_F(UiFixture, DraggingASliderSetsItsValue) {
  CanvasScene(kSlider);
  host.Step(1);
  auto* s = Find<Slider>("Canvas/S");
  auto* fill = dynamic_cast<RectTransform*>(GameObject::Find("Canvas/S/Fill Area/Fill")->transform());
  std::vector<float> reported;
  s->onValueChanged.AddListener([&](float v) { reported.push_back(v); });
  EXPECT_FLOAT_EQ(s->value(), 50);

  // the track runs from -360 to 360: press at -180 (a quarter), drag to +180 (three quarters), then past the end
  Press(Screen({-180, 0}));
  EXPECT_NEAR(s->value(), 25, 0.5);
  EXPECT_TRUE(s->isDragging());
  Move(Screen({180, 0}));
  EXPECT_NEAR(s->value(), 75, 0.5);
  EXPECT_NEAR(s->normalizedValue(), 0.75, 0.005);
  EXPECT_NEAR(fill->anchorMax().x, 0.75, 0.005) << "the fill follows";
  Move(Screen({600, 100}));  // beyond the end and off the slider: still dragging it
  EXPECT_FLOAT_EQ(s->value(), 100);
  Release(Screen({600, 100}));
  EXPECT_FALSE(s->isDragging());
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_FLOAT_EQ(reported.back(), 100);

  // pressed on the handle, it keeps its grip instead of jumping to the pointer
  Vector2 handleScreen = Screen({360 - 20, 0});  // the handle is centred at +360, 60 wide
  Press(handleScreen);
  EXPECT_FLOAT_EQ(s->value(), 100);
  Move({handleScreen.x - 90, handleScreen.y});  // 180 units to the left: a quarter of the travel
  EXPECT_NEAR(s->value(), 75, 0.5);
  Release({handleScreen.x - 90, handleScreen.y});

  // whole numbers, silent changes, and code changes that report
  s->set_wholeNumbers(true);
  s->SetValueWithoutNotify(33.4f);
  EXPECT_FLOAT_EQ(s->value(), 33);
  size_t before = reported.size();
  s->set_normalizedValue(0.5f);
  EXPECT_FLOAT_EQ(s->value(), 50);
  EXPECT_EQ(reported.size(), before + 1);
  s->set_value(50);
  EXPECT_EQ(reported.size(), before + 1) << "no report without a change";
  s->set_interactable(false);
  Press(Screen({-360, 0}));
  Release(Screen({-360, 0}));
  EXPECT_FLOAT_EQ(s->value(), 50);
}

TEST_F(UiFixture, DraggingAScrollViewMovesItsContentAndGlidesOn) {
  CanvasScene(kScroll);
  host.Step(2);
  auto* scroll = Find<ScrollRect>("Canvas/Scroll");
  auto* content = scroll->content.get();
  std::vector<Vector2> reports;
  scroll->onValueChanged.AddListener([&](Vector2 v) { reports.push_back(v); });
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4) << "starts at the top";
  float y0 = content->anchoredPosition().y;

  // drag up by 20 px (40 units): the first 10 px go to the drag threshold, the next 10 px (20 units) move it
  Press(Screen({0, -100}));
  Move(Screen({0, -80}));
  Move(Screen({0, -60}));
  EXPECT_TRUE(scroll->isDragging());
  EXPECT_NEAR(content->anchoredPosition().y - y0, 20, 0.5);
  EXPECT_FALSE(reports.empty());
  EXPECT_LT(reports.back().y, 1);
  for (int i = 0; i < 5; ++i) Move(Screen({0, -60.0f + 40 * (i + 1)}));  // a quick upward flick
  float released = content->anchoredPosition().y;
  Release(Screen({0, 140}));
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_GT(scroll->velocity().y, 100) << "a flick leaves speed";
  host.Step(10);
  EXPECT_GT(content->anchoredPosition().y, released + 20) << "inertia carries it on";
  host.Step(300);
  EXPECT_EQ(scroll->velocity(), Vector2{}) << "and it comes to rest";
  float rest = content->anchoredPosition().y;
  EXPECT_LE(rest, y0 + 1000 + 0.5) << "within its bounds (1400 - 400)";
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - (rest - y0) / 1000, 1e-3);

  // dragging down past the top is pulled back after release (elastic)
  scroll->set_verticalNormalizedPosition(1);
  host.Step(1);
  Press(Screen({0, 0}));
  for (int i = 1; i <= 6; ++i) Move(Screen({0, -20.0f * i}));
  EXPECT_LT(content->anchoredPosition().y, y0 - 10) << "stretched past its top";
  Release(Screen({0, -120}));
  host.Step(120);
  EXPECT_NEAR(content->anchoredPosition().y, y0, 0.5);
}

TEST_F(UiFixture, ADragOverAButtonInAScrollViewScrollsAndDoesNotClick) {
  CanvasScene(kScroll);
  host.Step(2);
  auto* button = Find<Button>("Canvas/Scroll/Content/Row");
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Vector2 row = Screen({0, 200 - 20 - 75});  // the row's centre
  Click(row);
  EXPECT_EQ(clicks, 1);
  Press(row);
  Move({row.x, row.y - 40});
  EXPECT_FALSE(button->isPointerDown()) << "the scroll view took the press over";
  Release({row.x, row.y - 40});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, JoystickValuesAtItsRimCentreAndDeadZone) {
  CanvasScene(kJoystick);
  host.Step(1);
  auto* stick = Find<Joystick>("Canvas/Stick");
  auto* handle = stick->handle.get();
  std::vector<std::string> events;
  std::vector<Vector2> atRelease;
  stick->onPointerDown.AddListener([&] { events.push_back("down"); });
  stick->onDrag.AddListener([&] { events.push_back("drag"); });
  stick->onPointerUp.AddListener([&] {
    events.push_back("up");
    atRelease.push_back(stick->Direction());
  });

  Press(Screen({0, 0}));
  EXPECT_TRUE(stick->isPressed());
  EXPECT_EQ(stick->Direction(), Vector2{}) << "a press alone does not deflect";
  struct Case {
    Vector2 at;  // canvas units from the centre; the radius is 150
    float h, v;
  } cases[] = {
      {{150, 0}, 1, 0},        // the right rim
      {{0, -150}, 0, -1},      // the bottom rim
      {{600, 0}, 1, 0},        // far beyond: held at the rim
      {{300, 300}, 0.7071f, 0.7071f},
      {{75, 0}, 0.5f, 0},      // half way
      {{10, 0}, 0, 0},         // inside the dead zone (0.1 of the radius)
      {{0, 0}, 0, 0},          // the centre
      {{-150, 0}, -1, 0},
  };
  for (auto& c : cases) {
    Move(Screen(c.at));
    EXPECT_NEAR(stick->Horizontal(), c.h, 1e-3) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(stick->Vertical(), c.v, 1e-3) << c.at.x << "," << c.at.y;
    Vector2 hp = handle->anchoredPosition();
    EXPECT_NEAR(hp.x, c.h * 150, 0.05);
    EXPECT_NEAR(hp.y, c.v * 150, 0.05);
  }
  Release(Screen({-150, 0}));
  ASSERT_EQ(atRelease.size(), 1u);
  EXPECT_NEAR(atRelease[0].x, -1, 1e-3) << "release listeners read the value at release";
  EXPECT_EQ(stick->Direction(), Vector2{}) << "then it springs back";
  EXPECT_EQ(handle->anchoredPosition(), Vector2{});
  EXPECT_EQ(events.front(), "down");
  EXPECT_EQ(events.back(), "up");
  EXPECT_EQ(std::count(events.begin(), events.end(), "drag"), 8);

  // a press and release without moving leaves the stick at its centre
  atRelease.clear();
  Click(Screen({40, 40}));
  ASSERT_EQ(atRelease.size(), 1u);
  EXPECT_EQ(atRelease[0], Vector2{});
}

TEST_F(UiFixture, ContentOutsideTheViewportNeitherDrawsNorTakesPresses) {
  CanvasScene(kScroll);
  host.Step(2);
  auto* scroll = Find<ScrollRect>("Canvas/Scroll");
  auto* button = Find<Button>("Canvas/Scroll/Content/Row");
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  scroll->set_verticalNormalizedPosition(0.9f);  // 100 units down the list: the row's top 80 units leave the view
  engine::Image img = Shot();
  Vector2 hidden = Screen({0, 230}), shown = Screen({0, 150}), row = Screen({0, 160});
  EXPECT_GT(img.GetPixel(static_cast<int>(hidden.x), static_cast<int>(hidden.y)).r, 200) << "clipped";
  EXPECT_LT(img.GetPixel(static_cast<int>(shown.x), static_cast<int>(shown.y)).r, 100) << "still in view";
  Click(Screen({0, 230}));
  EXPECT_EQ(clicks, 0);
  Click(row);
  EXPECT_EQ(clicks, 1);
}
