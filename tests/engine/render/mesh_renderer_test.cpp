// The mesh renderer draws its rectangle in its material's colour (or picture) and shows a material
// swap on the next frame: what the camera components' fading relies on.
#include <memory>

#include "RenderFixture.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace engine;
using render_test::Near;

// Draws frames of plain coloured rectangles and reads single pixels back to check where the fill
// lies and how it blends. Block gives each object a Material of its own, so a test can swap one
// renderer's material without touching another's. An Image holds the frame it was taken from, so a
// fresh Shot has to follow every change, and places that nothing covers read white.
class MeshRendererTest : public render_test::RenderFixture {
 protected:
  MeshRenderer* Block(Vector3 at, Vector2 size, Color colour) {
    GameObject* g = GameObject::Create("Block");
    g->transform()->set_position(at);
    auto* m = g->AddComponent<MeshRenderer>();
    m->material = std::make_shared<Material>();
    m->material->color = colour;
    m->size = size;
    return m;
  }
};

TEST_F(MeshRendererTest, FillsItsTurnedAndScaledRectangleWithTheMaterial) {
  MeshRenderer* m = Block({1, 0, 0}, {2, 1}, {1, 0, 0, 1});
  Image img = Shot();
  EXPECT_TRUE(Near(At(img, {1, 0}), 255, 0, 0)) << "centre";
  EXPECT_TRUE(Near(At(img, {1.9f, 0.4f}), 255, 0, 0)) << "inside a corner";
  EXPECT_TRUE(Near(At(img, {2.2f, 0}), 255, 255, 255)) << "beyond the right edge";
  EXPECT_TRUE(Near(At(img, {1, 0.7f}), 255, 255, 255)) << "above the top edge";

  // Scaling makes the 2 x 1 rectangle 2 x 2 and the turn keeps it so: about its centre (1, 0) it
  // spans x 0 to 2 and y -1 to 1.
  m->transform()->set_eulerAngles({0, 0, 90});
  m->transform()->set_localScale({1, 2, 1});
  img = Shot();
  EXPECT_TRUE(Near(At(img, {1, 0.9f}), 255, 0, 0)) << "turned upright: two units tall";
  EXPECT_TRUE(Near(At(img, {1.8f, 0}), 0xFF, 0, 0)) << "scaled: one unit each side";
  EXPECT_TRUE(Near(At(img, {2.2f, 0}), 255, 255, 255));
}

TEST_F(MeshRendererTest, ASwappedSeeThroughMaterialShowsWhatIsBehind) {
  Block({0, 0, 1}, {4, 4}, {0, 0, 1, 1});  // farther from the camera: drawn first
  MeshRenderer* front = Block({0, 0, 0}, {2, 2}, {1, 0, 0, 1});
  EXPECT_TRUE(Near(At(Shot(), {0, 0}), 255, 0, 0)) << "the solid front hides the back";
  auto glass = std::make_shared<Material>();
  glass->color = {1, 0, 0, 0.25f};
  front->material = glass;
  // Red at alpha 0.25 over solid blue gives red 0.25 * 255 = 64 and blue 0.75 * 255 = 191.
  const Color32 seen = At(Shot(), {0, 0});
  EXPECT_TRUE(Near(seen, 64, 0, 191, 6)) << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
  front->material = nullptr;
  EXPECT_TRUE(Near(At(Shot(), {0, 0}), 0, 0, 255)) << "no material: nothing drawn";
}

}  // namespace
