// Rounding, signs, hexadecimal colours, ground-plane vectors and random plane directions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "harness/TestHost.h"
#include "util/ColorUtil.h"
#include "util/MathfUtil.h"
#include "util/RandomUtil.h"
#include "util/VectorUtil.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using quorvel::scripts::util::MathfUtil;
using quorvel::scripts::util::VectorUtil;
using util::ColorUtil;
using util::RandomUtil;

// Checks small numeric helpers, mostly by walking tables of inputs and expected results, so a new
// edge case is usually one more row. Values that come out of trigonometry or a division by 255 are
// compared with a tolerance, the rest exactly. Only two tests need more than plain values: one
// places an object under a moved parent to tell world from local coordinates, and one seeds the
// generator before it samples directions. This constant is the expected answer for floats that do
// not fit an int.
constexpr int kMin = std::numeric_limits<int>::min();

// An exact half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and the negative
// halves mirror this. Infinities and NaN share the out-of-range answer, so a caller cannot tell
// them from a real most negative int.
TEST(MathfUtil, RoundsHalvesToTheEvenNeighbourAndOutOfRangeToTheMostNegativeInt) {
  struct Case {
    float in;
    int out;
  } cases[] = {
      {0.5f, 0},
      {1.5f, 2},
      {-1.5f, -2},
      {2.5f, 2},
      {3.5f, 4},
      {-2.5f, -2},
      {-0.5f, 0},
      {0.49f, 0},
      {0.51f, 1},
      {-0.51f, -1},
      {7.0f, 7},
      {-7.0f, -7},
      {0.0f, 0},
      {2147483520.0f, 2147483520},  // the largest float below 2^31 still fits
      {-2147483648.0f, kMin},       // exactly the most negative int, in range
      {2147483648.0f, kMin},        // 2^31: one past the range
      {1e10f, kMin},
      {-1e10f, kMin},
      {std::numeric_limits<float>::infinity(), kMin},
      {-std::numeric_limits<float>::infinity(), kMin},
      {std::numeric_limits<float>::quiet_NaN(), kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(MathfUtil::RoundToInt(c.in), c.out) << c.in;
}

// The sign is taken without a tolerance: 1e-30 already counts as positive. NaN is neither above
// nor below zero, so it answers 0, like both zeros.
TEST(MathfUtil, PositivityIndicator) {
  struct Case {
    float in;
    int out;
  } cases[] = {{0.0f, 0},
               {-0.0f, 0},
               {1e-30f, 1},
               {-1e-30f, -1},
               {42.0f, 1},
               {-0.25f, -1},
               {std::numeric_limits<float>::infinity(), 1},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(MathfUtil::GetPositivityIndicator(c.in), c.out) << c.in;
}

// With eight digits the last two are the alpha: 80 is 128, and 128 / 255 is about 0.502. With six
// digits the alpha is 1. Letter case does not matter.
TEST(ColorUtil, ReadsRRGGBBAAWithOptionalHashAndOpaqueSixDigitText) {
  struct Case {
    const char* text;
    Color out;
  } cases[] = {
      {"#FF000080", {1, 0, 0, 128 / 255.0f}},
      {"00FF00", {0, 1, 0, 1}},
      {"#00ff00", {0, 1, 0, 1}},
      {"#1B1B1B", {0x1B / 255.0f, 0x1B / 255.0f, 0x1B / 255.0f, 1}},
      {"C23B2EFF", {0xC2 / 255.0f, 0x3B / 255.0f, 0x2E / 255.0f, 1}},
      {"#00000000", {0, 0, 0, 0}},
      // Shorter text is read as the number it writes: "FFF" is 0x00000FFF.
      {"FFF", {0, 0, 0x0F / 255.0f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Color got = ColorUtil::hexToColor(c.text);
    EXPECT_FLOAT_EQ(got.r, c.out.r);
    EXPECT_FLOAT_EQ(got.g, c.out.g);
    EXPECT_FLOAT_EQ(got.b, c.out.b);
    EXPECT_FLOAT_EQ(got.a, c.out.a);
  }
}

TEST(ColorUtil, RefusesTextThatIsNotAHexadecimalColour) {
  // Covers empty text, a lone or doubled hash, letters outside the hexadecimal digits, too many
  // digits, a sign and an inner space. The sign needs its own case because common number parsers
  // accept one.
  for (const char* bad : {"", "#", "##FF0000", "#GG0000", "FF0000FF00", "-FF000", "#FF 000", "red"}) {
    SCOPED_TRACE(bad);
    try {
      ColorUtil::hexToColor(bad);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      // The message has to quote the text exactly as it was given, hash included, so that the bad
      // value can be found in the data.
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + bad + "\""), std::string::npos) << e.what();
    }
  }
}

TEST(ColorUtil, ExcludeAlphaKeepsTheHue) {
  EXPECT_EQ(ColorUtil::ExcludeAlpha({0.2f, 0.4f, 0.6f, 0.1f}), Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(ColorUtil::ExcludeAlpha(Color::clear()), Color(0, 0, 0, 1));
}

TEST(VectorUtil, GroundPlaneViews) {
  EXPECT_EQ(VectorUtil::ExcludeY({1, 2, 3}), Vector3(1, 0, 3));
  // The world z becomes the second coordinate of the flat view: {1, 2, 3} gives (1, 3), and the
  // height is dropped.
  EXPECT_EQ(VectorUtil::GetTopViewV2({1, 2, 3}), Vector2(1, 3));
  struct Case {
    float radians;
    Vector2 out;
  } angles[] = {
      {0, {1, 0}}, {engine::Mathf::PI / 2, {0, 1}}, {engine::Mathf::PI, {-1, 0}}, {-engine::Mathf::PI / 2, {0, -1}}};
  for (const Case& c : angles) {
    // Angles are in radians, starting at the first axis and turning towards the second. The
    // tolerance is needed because the cosine of a float close to half of pi is not exactly 0.
    const Vector2 v = VectorUtil::GetNormalizedVector(c.radians);
    EXPECT_NEAR(v.x, c.out.x, 1e-6f) << c.radians;
    EXPECT_NEAR(v.y, c.out.y, 1e-6f) << c.radians;
  }
  // Worked by component: (1 + 3 + 5) / 3 = 3, (2 + 4 + 0) / 3 = 2 and (3 + 5 - 2) / 3 = 2.
  EXPECT_EQ(VectorUtil::Average({{1, 2, 3}, {3, 4, 5}, {5, 0, -2}}), Vector3(3, 2, 2));
  EXPECT_EQ(VectorUtil::Average({{-1, 0, 8}}), Vector3(-1, 0, 8));
  EXPECT_EQ(VectorUtil::Average({}), Vector3::zero()) << "nothing to average is no place at all, not NaN";
}

TEST(VectorUtil, AssignsWorldCoordinatesByWeight) {
  testing_host::TestHost host;
  host.EmptyScene();
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  // The parent is moved away from the origin so that world and local coordinates differ by 10 on
  // each axis; writing to the wrong one would show.
  parent->transform()->set_position({10, 10, 10});
  engine::GameObject* g = engine::GameObject::Create("Thing", parent->transform());
  // A weight of 0 keeps the object's own coordinate, and another weight multiplies the new value.
  // It is not a blend of the two: weight 0.5 on y gives 5 * 0.5 = 2.5, where a blend of 2 and 5
  // would give 3.5.
  struct Case {
    Vector3 v, weight, expected;
  } cases[] = {
      {{4, 5, 6}, {1, 1, 1}, {4, 5, 6}},
      {{4, 5, 6}, {0, 0, 0}, {1, 2, 3}},
      {{4, 5, 6}, {2, 0, -1}, {8, 2, -6}},
      {{4, 5, 6}, {0, 0.5f, 0}, {1, 2.5f, 3}},
  };
  for (const Case& c : cases) {
    // Set again for each row, because a zero weight keeps whatever the previous row left there.
    g->transform()->set_position({1, 2, 3});
    VectorUtil::AssignPosition(g->transform(), c.v, c.weight);
    EXPECT_EQ(g->transform()->position(), c.expected);
  }
  g->transform()->set_position({1, 2, 3});
  VectorUtil::AssignPositionExcludeY(g->transform(), {7, 8, 9});
  EXPECT_EQ(g->transform()->position(), Vector3(7, 2, 9)) << "world x and z, own height";
}

TEST(RandomUtil, NormalizedOnPlaneIsAUnitGroundDirectionInEveryQuadrant) {
  engine::Random::InitState(7);
  int quadrant[4] = {0, 0, 0, 0};
  for (int i = 0; i < 400; ++i) {
    const Vector3 v = RandomUtil::NormalizedOnPlane();
    ASSERT_EQ(v.y, 0.0f);
    ASSERT_NEAR(v.magnitude(), 1.0f, 1e-5f);
    // Builds an index from two signs, 1 for x at or above zero and 2 for z: x = -0.6 with z = 0.8
    // counts in slot 2.
    ++quadrant[(v.x >= 0 ? 1 : 0) + (v.z >= 0 ? 2 : 0)];
  }
  for (int q : quadrant) EXPECT_GT(q, 60) << "each quadrant gets about a quarter of 400";
}

}  // namespace
