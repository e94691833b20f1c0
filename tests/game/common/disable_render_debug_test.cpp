// The renderer's debug panel opens on its key in a scene that leaves it alone; a shipped scene's
// DisableURPDebugUpdater switches the key off, unless the run is a developer's (--render-debug).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDebug.h"
#include "engine/render/Renderer.h"
#include "harness/TestHost.h"

namespace {

using engine::RenderDebug;

// One row of the table: what the scene holds, whether developer mode is set before it loads, and
// whether one key press should then show the panel.
struct Case {
  const char* name;
  bool withComponent;
  bool developer;
  bool opens;
};

// Mean brightness of the panel's corner of the frame: the paper background is light, the panel dark.
float CornerBrightness() {
  engine::Renderer::RenderFrame();
  engine::Image img;
  // The failure value lies outside the 0 to 1 range of a real mean, so a failed read cannot pass
  // the closed-panel check above 0.8.
  if (!engine::Renderer::ReadPixels(img)) return -1;
  double sum = 0;
  int n = 0;
  for (int y = 20; y < 60; ++y)
    for (int x = 20; x < 200; ++x) {
      // Pixels are four bytes each, row by row: at width 640, x = 20 and y = 20 start at byte (20
      // * 640 + 20) * 4 = 51280. The fourth byte is left out of the mean.
      const auto* p = &img.data()[(static_cast<size_t>(y) * img.width() + x) * 4];
      sum += (p[0] + p[1] + p[2]) / 3.0;
      ++n;
    }
  // The paper colour #F2EBDD is 242, 235, 221, a mean of about 232.7, which gives roughly 0.91
  // here.
  return static_cast<float>(sum / n / 255.0);
}

TEST(RenderDebugToggle, TheKeyOpensThePanelOnlyWhereTheSceneLeavesItOn) {
  const Case cases[] = {
      {"plain scene", false, false, true},
      {"shipped scene", true, false, false},
      {"shipped scene, developer run", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The debug state is static and outlives a case, so each one starts from a reset before its
    // own mode is set.
    RenderDebug::Reset();
    RenderDebug::SetDeveloperMode(c.developer);
    testing_host::TestHost host;
    engine::WindowOptions o;
    o.width = 640;
    o.height = 360;
    o.headless = true;
    ASSERT_TRUE(engine::Window::Open(o));
    std::string objects = R"({ "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [ { "type": "Camera", "backgroundColor": "#F2EBDD" } ] })";
    if (c.withComponent) objects += R"(, { "name": "RenderDebugOff", "components": [ { "type": "DisableURPDebugUpdater" } ] })";
    host.SceneFromText(R"({ "objects": [ )" + objects + " ] }", "debug.json");
    host.Step(2);
    EXPECT_FALSE(RenderDebug::visible());
    const float closed = CornerBrightness();
    EXPECT_GT(closed, 0.8f) << "nothing but paper in the corner while the panel is closed";

    host.Key("F3");
    host.Step(1);
    EXPECT_EQ(RenderDebug::visible(), c.opens);
    const float after = CornerBrightness();
    if (c.opens) {
      EXPECT_LT(after, 0.5f) << "the open panel darkens the frame's corner";
      const auto lines = RenderDebug::Lines();
      ASSERT_GE(lines.size(), 6u);
      // The count expected is that of the scene text: the camera alone, or the camera and
      // RenderDebugOff.
      const std::string objects = "OBJECTS " + std::to_string(c.withComponent ? 2 : 1);
      EXPECT_NE(lines[5].find(objects), std::string::npos) << lines[5];
      host.Key("F3");
      host.Step(1);
      EXPECT_FALSE(RenderDebug::visible()) << "the key closes it again";
    } else {
      EXPECT_NEAR(after, closed, 0.01f) << "the key changed nothing on screen";
    }
    engine::Renderer::Present();
    engine::SceneManager::UnloadAll();
    engine::Window::Close();
  }
  RenderDebug::Reset();
}

}  // namespace
