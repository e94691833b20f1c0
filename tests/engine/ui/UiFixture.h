#pragma once
// Shared set-up for UI tests: a headless window, the render and UI modules installed, scenes built from
// JSON text, scripted pointer input through the real input path, and frames read back as pictures.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "harness/TestHost.h"

namespace ui_test {

class UiFixture : public ::testing::Test {
 protected:
  /// Half the reference resolution: one canvas unit is half a pixel.
  static constexpr int kW = 960, kH = 540;

  void SetUp() override {
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.headless = true;
    ASSERT_TRUE(engine::Window::Open(o));
    engine::ui::EventSystem::current().Reset();
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    engine::ui::EventSystem::current().Reset();
    engine::Sprite::ClearCache();
    engine::Window::Close();
  }

  /// A scene of a camera and a canvas whose children are `canvasChildren` (a JSON array's items).
  engine::Scene& CanvasScene(const std::string& canvasChildren) {
    return host.SceneFromText(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "backgroundColor": "#FFFFFF"}]},
      {"name": "Canvas", "tag": "MainCanvas", "transform": {"type": "RectTransform"},
       "components": [{"type": "Canvas"}], "children": [)" +
                              canvasChildren + "]}]}");
  }
  template <class T>
  static T* Find(const std::string& path) {
    engine::GameObject* g = engine::GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? g->GetComponent<T>() : nullptr;
  }
  /// Screen pixel of a canvas point (canvas units from the canvas's centre, y up).
  static engine::Vector2 Screen(engine::Vector2 canvasPoint) {
    return {kW * 0.5f + canvasPoint.x * 0.5f, kH * 0.5f - canvasPoint.y * 0.5f};
  }
  /// Runs one frame (events, updates, UI) and draws it; answers the picture.
  engine::Image Shot() {
    host.Step(1);
    engine::Renderer::RenderFrame();
    engine::Image img;
    EXPECT_TRUE(engine::Renderer::ReadPixels(img));
    engine::Renderer::Present();
    return img;
  }
  /// Pixels within `rect` (screen pixels) that are far from white.
  static int InkedPixels(const engine::Image& img, engine::Rect rect) {
    int n = 0;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y)
      for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
        engine::Color32 c = img.GetPixel(x, y);
        if (c.r + c.g + c.b < 3 * 200) ++n;
      }
    return n;
  }
  void Press(engine::Vector2 screen) {
    host.PointerMove(screen.x, screen.y);
    host.PointerDown(screen.x, screen.y);
    host.Step(1);
  }
  void Move(engine::Vector2 screen) {
    host.PointerMove(screen.x, screen.y);
    host.Step(1);
  }
  void Release(engine::Vector2 screen) {
    host.PointerUp(screen.x, screen.y);
    host.Step(1);
  }
  /// One frame with a touch event of finger `id` (the test host has pointer events only).
  void TouchFrame(int id, engine::TouchPhase phase, engine::Vector2 screen) {
    engine::Input::BeginFrame();
    engine::Input::FeedTouch(id, phase, screen);
    engine::Engine::Frame(1.0f / 60.0f, false);
  }
  /// A press and release at one point, one frame each.
  void Click(engine::Vector2 screen) {
    Press(screen);
    Release(screen);
  }

  testing_host::TestHost host;
};

}  // namespace ui_test
