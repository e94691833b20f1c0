// The HUD over the world: screen canvases draw after every world layer, and the level HUD's controls keep a
// paper backing of their own, so they stay legible wherever the camera puts a wall, a prop or a figure under them.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "UiFixture.h"
#include "engine/core/Assets.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {

// Screen pixels (y down) of the rectangle of the UI object at `path`, shrunk by `inset` of its size on each side.
Rect ScreenRectOf(const std::string& path, float inset) {
  GameObject* g = GameObject::Find(path);
  EXPECT_NE(g, nullptr) << path;
  auto* rt = g ? dynamic_cast<RectTransform*>(g->transform()) : nullptr;
  if (!rt) return {};
  Vector3 c[4];
  rt->GetWorldCorners(c);
  Vector2 lo = Canvas::WorldToScreen(c[1]), hi = Canvas::WorldToScreen(c[3]);  // top-left, bottom-right
  float w = hi.x - lo.x, h = hi.y - lo.y;
  return {lo.x + w * inset, lo.y + h * inset, w * (1 - 2 * inset), h * (1 - 2 * inset)};
}

struct Tally {
  int paper = 0, ink = 0, total = 0;
};
// Pixels of `r` that read as rice paper (light) and as ink (dark).
Tally Count(const engine::Image& img, Rect r) {
  Tally t;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      Color32 c = img.GetPixel(x, y);
      int sum = c.r + c.g + c.b;
      if (sum > 3 * 200) ++t.paper;
      if (sum < 3 * 80) ++t.ink;
      ++t.total;
    }
  return t;
}

// The level HUD's template as scene data, without its buttons' calls into the level run (a game component
// these engine tests do not have): what it draws is untouched.
std::string HudWithoutGameCalls() {
  std::string error;
  std::optional<nlohmann::json> hud = ReadJsonFile("templates/hud.json", &error);
  EXPECT_TRUE(hud.has_value()) << error;
  if (!hud) return "{}";
  auto strip = [](auto&& self, nlohmann::json& e) -> void {
    if (e.contains("components"))
      for (auto& c : e["components"])
        if (c.value("type", "") == "Button") c.erase("onClick");
    if (e.contains("children"))
      for (auto& k : e["children"]) self(self, k);
  };
  strip(strip, *hud);
  return hud->dump();
}

}  // namespace

TEST_F(UiFixture, TheLevelHudStaysLegibleOverTheTopmostWorldSprite) {
  // A black wall over the whole view, on the last sorting layer at the highest order and nearest the camera:
  // whatever the world draws last. The level HUD's template lies on a screen canvas above it.
  std::string wall =
      (std::filesystem::temp_directory_path() / ("hud_wall_" + std::to_string(::getpid()) + ".svg")).string();
  std::ofstream(wall) << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' data-ppu='100'>"
                         "<rect width='100' height='100' fill='#000000'/></svg>";
  host.SceneFromText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "backgroundColor": "#F2EBDD"}]},
    {"name": "Wall", "position": [0, 0, -5], "scale": [40, 40, 1],
     "components": [{"type": "SpriteRenderer", "sprite": ")" +
                     wall + R"(", "sortingLayerName": ")" + SortingLayer::layers().back() +
                     R"(", "sortingOrder": 32767}]},
    )" + HudWithoutGameCalls() + "]}");
  // the kill counter as a streak shows it (it waits at scale 0 for the first kill)
  GameObject* kills = GameObject::Find("MainCanvas/HUD/KillPanel");
  ASSERT_NE(kills, nullptr);
  kills->transform()->set_localScale(Vector3::one());
  engine::Image img = Shot();
  if (const char* out = std::getenv("HUD_OVER_WALL_PNG")) img.SavePNG(out);
  EXPECT_GT(Count(img, {0, 0, kW, kH}).ink, kW * kH / 2) << "the wall covers the view";

  struct Case {
    const char* path;
    float inset;       // the share of the control's rectangle left out at each side (its own margins)
    bool inked;        // it carries ink (a glyph) that must stand out on the paper
  } cases[] = {
      {"MainCanvas/HUD/PauseButton", 0.25f, true},   // inside the enso: the glyph 停
      {"MainCanvas/HUD/Hearts", 0.1f, false},
      {"MainCanvas/HUD/KillPanel/Label", 0.1f, false},  // 连斩 under the splash that carries the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Tally t = Count(img, ScreenRectOf(c.path, c.inset));
    ASSERT_GT(t.total, 50);
    // the paper backing is what lies under the control, not the wall
    EXPECT_GT(t.paper, t.total / 3) << t.paper << " of " << t.total << " pixels are paper";
    if (c.inked) {
      EXPECT_GT(t.ink, t.total / 20) << "the glyph shows dark on the paper";
    }
  }
  std::error_code ec;
  std::filesystem::remove(wall, ec);
}
