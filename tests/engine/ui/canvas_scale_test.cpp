// How a canvas scales its reference resolution to the window: by the shorter side, so a layout made for
// 1080 units fits a landscape phone, a tablet and a phone turned upright alike, and by width or height
// (the mode of data that names no mode).
#include <cmath>
#include <string>

#include "UiFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class CanvasScale : public ui_test::UiFixture {
 protected:
  /// A canvas of `canvasFields` (a JSON object's members, may be empty) holding a 1000 x 1000 panel at
  /// its centre and a 200 x 100 badge pinned 20 units inside its top-right corner.
  Canvas* Build(const std::string& canvasFields) {
    host.SceneFromText(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Canvas", "tag": "MainCanvas", "transform": {"type": "RectTransform"},
       "components": [{"type": "Canvas")" +
                       std::string(canvasFields.empty() ? "" : ", ") + canvasFields + R"(}], "children": [
        {"name": "Panel", "transform": {"type": "RectTransform", "sizeDelta": [1000, 1000]},
         "components": [{"type": "Image"}]},
        {"name": "Badge", "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                        "pivot": [1, 1], "sizeDelta": [200, 100], "anchoredPosition": [-20, -20]},
         "components": [{"type": "Image"}]}]}]})");
    host.Step(1);
    return Find<Canvas>("/Canvas");
  }
  /// The screen rectangle of an element as (left, bottom, right, top) in pixels, y up.
  static Rect ScreenRect(const std::string& path) {
    Vector3 c[4];
    Find<RectTransform>(path)->GetWorldCorners(c);
    return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
};

TEST_F(CanvasScale, TheShorterSideMatchesTheReferencesShorterSideWhicheverWayTheScreenIsTurned) {
  struct Case {
    int w, h;
    float scale, canvasW, canvasH;
  } cases[] = {
      {1280, 720, 720.0f / 1080.0f, 1920, 1080},  // 16:9
      {2340, 1080, 1.0f, 2340, 1080},             // a 19.5:9 phone held sideways
      {1024, 768, 768.0f / 1080.0f, 1440, 1080},  // a 4:3 tablet
      {720, 1280, 720.0f / 1080.0f, 1080, 1920},  // the phone turned upright
      {3840, 2160, 2.0f, 1920, 1080},
      {1080, 1080, 1.0f, 1080, 1080},
  };
  Canvas* canvas = Build(R"("scaleMode": "ShorterSide")");
  ASSERT_NE(canvas, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Window::SetSize(c.w, c.h);
    host.Step(1);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    const Vector2 size = canvas->rectTransform()->size();
    EXPECT_NEAR(size.x, c.canvasW, 0.05f);
    EXPECT_NEAR(size.y, c.canvasH, 0.05f);

    // The centred panel fits inside the screen with room to spare; the badge keeps to its corner.
    const Rect panel = ScreenRect("/Canvas/Panel");
    EXPECT_GE(panel.x, -0.01f);
    EXPECT_GE(panel.y, -0.01f);
    EXPECT_LE(panel.x + panel.width, c.w + 0.01f);
    EXPECT_LE(panel.y + panel.height, c.h + 0.01f);
    EXPECT_NEAR(panel.width, 1000 * c.scale, 0.05f);
    const Rect badge = ScreenRect("/Canvas/Badge");
    EXPECT_NEAR(badge.x + badge.width, c.w - 20 * c.scale, 0.05f);
    EXPECT_NEAR(badge.y + badge.height, c.h - 20 * c.scale, 0.05f);
  }
}

TEST_F(CanvasScale, AReferenceOfItsOwnIsMatchedByItsShorterSideToo) {
  // A layout drawn for an upright 1080 x 1920 screen, shown on a landscape one: 1080 units across its
  // height, so the canvas is 1920 x 1080 units.
  Canvas* canvas = Build(R"("scaleMode": "ShorterSide", "referenceResolution": [1080, 1920])");
  ASSERT_NE(canvas, nullptr);
  Window::SetSize(1280, 720);
  host.Step(1);
  EXPECT_NEAR(canvas->scaleFactor(), 720.0f / 1080.0f, 1e-4f);
  EXPECT_NEAR(canvas->rectTransform()->size().x, 1920.0f, 0.05f);
  // The mode ignores the width-or-height weight, whatever it holds.
  canvas->matchWidthOrHeight = 0.0f;
  EXPECT_NEAR(canvas->scaleFactor(), 720.0f / 1080.0f, 1e-4f);
}

TEST_F(CanvasScale, DataThatNamesNoModeKeepsMatchingWidthOrHeight) {
  struct Case {
    const char* fields;
    int w, h;
    float scale;
  } cases[] = {
      {"", 720, 1280, 1280.0f / 1080.0f},  // height matched: an upright screen is 607.5 units across
      {"", 2340, 1080, 1.0f},
      {R"("matchWidthOrHeight": 0)", 720, 1280, 720.0f / 1920.0f},
      {R"("matchWidthOrHeight": 0.5)", 1280, 720, 1280.0f / 1920.0f},  // both halves of the same ratio
      {R"("scaleMode": "MatchWidthOrHeight")", 1024, 768, 768.0f / 1080.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    Window::SetSize(c.w, c.h);
    Canvas* canvas = Build(c.fields);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->scaleMode, Canvas::ScaleMode::MatchWidthOrHeight);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
  }
  // Matching the height, the 1000-unit panel spills past an upright phone's sides.
  Window::SetSize(720, 1280);
  Build("");
  const Rect panel = ScreenRect("/Canvas/Panel");
  EXPECT_LT(panel.x, 0.0f);
  EXPECT_GT(panel.x + panel.width, 720.0f);
}

TEST_F(CanvasScale, AnUnknownModeIsRefusedWithItsPlace) {
  try {
    host.SceneFromText(R"({"objects": [{"name": "Canvas", "transform": {"type": "RectTransform"},
                           "components": [{"type": "Canvas", "scaleMode": "Longest"}]}]})",
                       "modes.json");
    FAIL() << "an unknown scale mode was taken";
  } catch (const DataError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("modes.json"), std::string::npos) << what;
    EXPECT_NE(what.find("scaleMode"), std::string::npos) << what;
    EXPECT_NE(what.find("ShorterSide"), std::string::npos) << what;
  }
}

}  // namespace
