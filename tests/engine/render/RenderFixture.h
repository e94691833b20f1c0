#pragma once
// Shared set-up for render tests: a headless window, a camera at the origin, and helpers that write
// small SVG pictures to a temporary folder and read the drawn frame back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "harness/TestHost.h"

namespace render_test {

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 180;  // 18 px per world unit at orthographic size 5

  void SetUp() override {
    engine::RegisterRenderTypes();
    engine::WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.headless = true;
    ASSERT_TRUE(engine::Window::Open(o));
    host.EmptyScene("RenderTest");
    camera = engine::GameObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    camera->transform()->set_position({0, 0, -10});
    cam = camera->AddComponent<engine::Camera>();
    cam->backgroundColor = {1, 1, 1, 1};
    dir = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    engine::Sprite::ClearCache();
    engine::Window::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  /// Writes an SVG of `w` x `h` px (data-ppu 100 unless given) and answers its absolute path.
  std::string Svg(const std::string& name, const std::string& body, int w = 100, int h = 100,
                  const std::string& rootAttributes = "") {
    auto p = dir / (name + ".svg");
    std::ofstream(p) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "' "
                     << rootAttributes << ">" << body << "</svg>";
    return p.string();
  }
  /// A square picture filled with one colour.
  std::string Square(const std::string& name, const std::string& fill) {
    return Svg(name, "<rect x='0' y='0' width='100' height='100' fill='" + fill + "'/>");
  }
  /// Draws a frame and reads it back.
  engine::Image Shot() {
    engine::Renderer::RenderFrame();
    engine::Image img;
    EXPECT_TRUE(engine::Renderer::ReadPixels(img));
    engine::Renderer::Present();
    return img;
  }
  /// Screen pixel of a world point.
  engine::Color32 At(const engine::Image& img, engine::Vector2 world) {
    engine::Vector3 s = cam->WorldToScreenPoint(world);
    return img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  testing_host::TestHost host;
  engine::GameObject* camera = nullptr;
  engine::Camera* cam = nullptr;
  std::filesystem::path dir;
};

inline bool Near(engine::Color32 c, int r, int g, int b, int tol = 12) {
  return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

}  // namespace render_test
