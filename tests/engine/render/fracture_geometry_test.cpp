// Cutting outlines into convex pieces: shapes traced from opacity, pieces that cover them exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SpriteFracture.h"

using namespace engine;

namespace {

// Checks polygon cutting on small made-up opacity grids, without a window or a picture. Mask turns
// an inside test into row-major bytes, 255 inside and 0 outside, and TraceOutline makes a polygon
// from them. ConvexPieces then cuts such a polygon, and SignedArea serves as the common measure:
// positive for counter-clockwise, and summed over the pieces to compare with the whole.
std::vector<uint8_t> Mask(int w, int h, const std::function<bool(int, int)>& inside) {
  std::vector<uint8_t> m(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m[static_cast<size_t>(y) * w + x] = inside(x, y) ? 255 : 0;
  return m;
}

TEST(SpriteFracture, OutlinesCoverTheOpaqueRegion) {
  struct Case {
    const char* name;
    std::function<bool(int, int)> inside;
    // The L is a 10 x 32 upright (320) plus a 32 x 10 foot less the 10 x 10 they share (220). The
    // disc has radius 15, about 707 cells; tracing the stray dot instead would give roughly 1 and
    // fail.
    float area;  // cells
  } cases[] = {
      {"square", [](int x, int y) { return x >= 10 && x < 30 && y >= 5 && y < 25; }, 400},
      {"L shape", [](int x, int y) { return (x >= 4 && x < 14 && y >= 4 && y < 36) || (x >= 4 && x < 36 && y >= 26 && y < 36); }, 320 + 220},
      {"disc and a stray dot", [](int x, int y) { return (x - 20) * (x - 20) + (y - 20) * (y - 20) < 225 || (x == 38 && y == 38); },
       225 * 3.14159f},
  };
  for (auto& c : cases) {
    auto outline = SpriteFracture::TraceOutline(Mask(40, 40, c.inside), 40, 40);
    ASSERT_GE(outline.size(), 4u) << c.name;
    EXPECT_GT(SpriteFracture::SignedArea(outline), 0) << c.name << " runs counter-clockwise";
    EXPECT_NEAR(SpriteFracture::SignedArea(outline), c.area, c.area * 0.04f) << c.name;
  }
}

TEST(SpriteFracture, PiecesAreConvexAndTileTheOutline) {
  auto lshape = SpriteFracture::TraceOutline(
      Mask(40, 40, [](int x, int y) { return (x >= 4 && x < 14 && y >= 4 && y < 36) || (x >= 4 && x < 36 && y >= 26 && y < 36); }),
      40, 40);
  // The last argument caps the number of points, as the check below confirms.
  auto disc = SpriteFracture::Simplify(
      SpriteFracture::TraceOutline(Mask(64, 64, [](int x, int y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900; }), 64, 64),
      1.0f, 40);
  EXPECT_LE(disc.size(), 40u);
  for (auto* outline : {&lshape, &disc})
    for (int count : {1, 12, 30}) {
      auto pieces = SpriteFracture::ConvexPieces(*outline, count, 7);
      EXPECT_GE(static_cast<int>(pieces.size()), count);
      // Room above the requested count is needed because the L is concave: even for a count of 1,
      // no single convex piece can cover it.
      EXPECT_LE(static_cast<int>(pieces.size()), count + 12);
      float sum = 0;
      for (auto& p : pieces) {
        EXPECT_TRUE(SpriteFracture::IsConvex(p));
        EXPECT_LE(p.size(), 8u);
        sum += SpriteFracture::SignedArea(p);
      }
      float whole = SpriteFracture::SignedArea(*outline);
      // A gap lowers the sum and an overlap raises it. For the L's 540 cells the tolerance is
      // about half a cell.
      EXPECT_NEAR(sum, whole, whole * 1e-3f) << "the pieces cover the outline, no more, no less";
    }
}

TEST(SpriteFracture, SeedsGiveRepeatableCuts) {
  SpriteFracture::Polygon box{{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  auto a = SpriteFracture::ConvexPieces(box, 20, 3), b = SpriteFracture::ConvexPieces(box, 20, 3);
  auto c = SpriteFracture::ConvexPieces(box, 20, 4);
  ASSERT_EQ(a.size(), b.size());
  // Compared exactly, without tolerance: the same seed must give the same points in the same
  // order. The size check above keeps b[i] in range.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  EXPECT_NE(a, c);
}

}  // namespace
