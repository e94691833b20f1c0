// Rasters made ahead: a sheet read while a window is open is rasterised by the raster workers before its
// first draw. What they make must be the very picture a draw makes on demand, at the density drawn.
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "RenderFixture.h"

using namespace engine;
using render_test::RenderFixture;

namespace {

// Soft gradients, strokes and partial opacity, so that any difference in the raster shows in the frame.
const char* kPicture =
    "<defs><radialGradient id='g'><stop offset='0' stop-color='#203040'/>"
    "<stop offset='1' stop-color='#c08040' stop-opacity='0.3'/></radialGradient></defs>"
    "<circle cx='50' cy='50' r='45' fill='url(#g)'/>"
    "<path d='M10 80 C 30 10, 70 10, 90 80' stroke='#101010' stroke-width='7' fill='none' stroke-linecap='round'/>";

class SpriteRasterAhead : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Sprite::SetRasteriseAheadWhenHeadless(true);  // these windows are headless: made ahead as a real one's
    auto* g = GameObject::Create("Picture");
    g->transform()->set_localScale({4, 4, 1});  // most of the view: many pixels per texel
    sr = g->AddComponent<SpriteRenderer>();
  }
  void Reopen(int w, int h) {
    Window::Close();
    WindowOptions o;
    o.width = w;
    o.height = h;
    o.headless = true;
    ASSERT_TRUE(Window::Open(o));
  }
  /// The frame with `file` drawn, its raster made on demand: loaded with no window open, so nothing was
  /// made ahead, then drawn in a window of `w` x `h`.
  Image OnDemand(const std::string& file, int w, int h) {
    Sprite::ClearCache();
    Window::Close();
    sr->sprite = Sprite::Load(file);
    Reopen(w, h);
    return Shot();
  }
  void TearDown() override {
    Sprite::SetRasteriseAheadWhenHeadless(false);
    RenderFixture::TearDown();
  }
  SpriteRenderer* sr = nullptr;
};

}  // namespace

TEST_F(SpriteRasterAhead, DrawsThePictureADrawMakesOnDemand) {
  const std::string file = Svg("ahead", kPicture);
  sr->sprite = Sprite::Load(file);
  const Image ahead = Shot();
  const Image onDemand = OnDemand(file, kW, kH);
  EXPECT_EQ(Image::Compare(ahead, onDemand), 0.0);
}

// The raster made ahead is for the window as it was when the sheet was read; a window resized before the
// first draw gets its picture at the density it now draws at.
TEST_F(SpriteRasterAhead, AWindowResizedBeforeTheFirstDrawDrawsAtItsNewDensity) {
  const std::string file = Svg("resized", kPicture);
  sr->sprite = Sprite::Load(file);
  Window::SetSize(2 * kW, 2 * kH);
  const Image resized = Shot();
  const int density = Sprite::DensityForScreenHeight(2 * kH);
  ASSERT_NE(density, Sprite::DensityForScreenHeight(kH));
  ASSERT_NE(sr->sprite->texture(), nullptr);
  EXPECT_EQ(sr->sprite->texture()->width(), density) << "a 100 px picture at data-ppu 100 is one unit wide";
  const Image onDemand = OnDemand(file, 2 * kW, 2 * kH);
  EXPECT_EQ(Image::Compare(resized, onDemand), 0.0);
}

// Sheets read and dropped again before the workers get to them cost nothing and leave nothing behind (the
// sanitizer build checks the leaks); a sheet read again afterwards still draws.
TEST_F(SpriteRasterAhead, SheetsDroppedBeforeTheirTurnLeaveNothingBehind) {
  std::vector<std::string> files;
  for (int i = 0; i < 24; ++i) files.push_back(Svg("dropped_" + std::to_string(i), kPicture));
  for (int round = 0; round < 3; ++round) {
    for (const auto& f : files) ASSERT_NE(Sprite::Load(f), nullptr);
    Sprite::ClearCache();
  }
  sr->sprite = Sprite::Load(files.front());
  const Image drawn = Shot();
  EXPECT_EQ(Image::Compare(drawn, OnDemand(files.front(), kW, kH)), 0.0);
}
