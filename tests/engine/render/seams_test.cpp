// Seams: tiled and sliced sprites, and the lens-distortion mesh, must cover their area without light cracks
// between neighbouring quads on the software renderer, whatever fraction of a pixel their edges fall on.
#include <cstdlib>
#include <string>

#include "RenderFixture.h"
#include "engine/render/ScreenEffects.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using render_test::RenderFixture;

namespace {

// Pixels of the screen rectangle [x0,x1) x [y0,y1) that are not the red of the picture (background or stray texels).
int LightPixels(const Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Color32 c = img.GetPixel(x, y);
      if (c.r < 200 || c.g > 60 || c.b > 60) ++n;
    }
  return n;
}

void Save(const Image& img, const std::string& name) {
  if (const char* d = std::getenv("SEAMS_SHOT_DIR")) img.SavePNG(std::string(d) + "/" + name + ".png");
}

}  // namespace

TEST_F(RenderFixture, TiledAndSlicedSpritesHaveNoCracks) {
  // 110 px at 100 px per unit: 1.1 units, 19.8 screen pixels a tile, so most edges land inside a pixel.
  struct Case {
    SpriteDrawMode mode;
    Vector3 position;
    Vector2 size;
    Vector4 border;
  };
  const Case cases[] = {
      {SpriteDrawMode::Tiled, {0.013f, -0.021f, 0}, {7.3f, 4.1f}, {}},
      {SpriteDrawMode::Tiled, {-0.37f, 0.29f, 0}, {8.9f, 5.5f}, {}},
      {SpriteDrawMode::Sliced, {0.013f, -0.021f, 0}, {7.3f, 4.1f}, {23, 31, 37, 41}},
      {SpriteDrawMode::Sliced, {-0.37f, 0.29f, 0}, {8.9f, 5.5f}, {17, 13, 29, 19}},
  };
  int k = 0;
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create("Tiles");
    g->transform()->set_position(c.position);
    auto* sr = g->AddComponent<SpriteRenderer>();
    std::string border = "data-border='" + std::to_string(c.border.x) + " " + std::to_string(c.border.y) + " " +
                         std::to_string(c.border.z) + " " + std::to_string(c.border.w) + "'";
    sr->sprite = Sprite::Load(Svg("red" + std::to_string(k),
                                  "<rect x='0' y='0' width='110' height='110' fill='#FF0000'/>", 110, 110, border));
    ASSERT_TRUE(sr->sprite);
    sr->drawMode = c.mode;
    sr->size = c.size;
    Image img = Shot();
    Save(img, "tiles" + std::to_string(k++));
    // The inside of the drawn rectangle, one pixel in from its outer edges.
    Vector3 lo = cam->WorldToScreenPoint(Vector2{c.position.x - c.size.x / 2, c.position.y + c.size.y / 2});
    Vector3 hi = cam->WorldToScreenPoint(Vector2{c.position.x + c.size.x / 2, c.position.y - c.size.y / 2});
    EXPECT_EQ(LightPixels(img, static_cast<int>(lo.x) + 2, static_cast<int>(lo.y) + 2, static_cast<int>(hi.x) - 2,
                          static_cast<int>(hi.y) - 2),
              0)
        << "case " << (k - 1);
    engine::DestroyImmediate(g);
  }
}

TEST_F(RenderFixture, LensDistortionMeshHasNoCracks) {
  std::string red = Square("red", "#FF0000");
  GameObject* g = GameObject::Create("Cover");
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Load(red);
  g->transform()->set_localScale({30, 30, 1});  // far past every screen edge
  for (float intensity : {0.6f, -0.6f}) {
    ScreenEffects::StopAll();
    ScreenEffects::LensDistortion(intensity, 1.0f, true);
    host.Step(30);  // halfway: the distortion at its strongest
    ASSERT_GT(std::abs(ScreenEffects::lensDistortion()), 0.1f);
    Image img = Shot();
    Save(img, intensity > 0 ? "lens_bulge" : "lens_pinch");
    EXPECT_EQ(LightPixels(img, 0, 0, kW, kH), 0) << "intensity " << intensity;
  }
  ScreenEffects::StopAll();
}
