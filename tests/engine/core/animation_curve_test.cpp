// AnimationCurve: Hermite values with slope tangents, steps, clamping, builders, and its JSON form
// read through a real scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/AnimationCurve.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

// An infinite tangent on either side of a segment turns the whole segment into a step that holds
// the left key's value.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Reflecting the curve as a component field lets the data tests push curve JSON through the real
// scene loader, so errors carry a full place in the scene.
struct CurveHolder : Component {
  AnimationCurve curve;
  static void Reflect(TypeBuilder<CurveHolder>& t) { t.Field("curve", &CurveHolder::curve); }
};
// The comma expression runs Register while statics are initialised, before a test can load a scene
// naming "CurveHolder", and leaves the constant true.
const bool registered = (TypeRegistry::Register<CurveHolder>("CurveHolder"), true);

// A key's four numbers are time, value, in tangent and out tangent. A segment reads the out
// tangent of its left key and the in tangent of its right key, so the cases set one side at a
// time.
TEST(AnimationCurveValues, EvaluatesHermiteSegmentsWithSlopeTangents) {
  struct Case {
    const char* name;
    AnimationCurve curve;
    float t, expected;
  } cases[] = {
      {"linear builder stays linear", AnimationCurve::Linear(0, 0, 2, 4), 1.0f, 2.0f},
      {"linear builder, quarter", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
      {"ease in-out is smoothstep at half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease in-out is smoothstep at a quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"constant", AnimationCurve::Constant(0, 1, 3), 0.7f, 3.0f},
      // Out tangent 2 on a unit segment: h10(0.5) * 2 + h01(0.5) = 0.25 + 0.5.
      {"out tangent bends the segment", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.5f, 0.75f},
      // Tangents are per second: on a 2 s segment slope 1 contributes h10 * 2 * 1 = 0.25 at its middle.
      {"tangent scales with the segment length", AnimationCurve({{0, 0, 0, 1}, {2, 0, 0, 0}}), 1.0f, 0.25f},
      {"in tangent of the right key", AnimationCurve({{0, 0, 0, 0}, {1, 0, -2, 0}}), 0.5f, 0.25f},
      {"infinite out tangent holds the left value", AnimationCurve({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 0.99f, 1.0f},
      {"a step lands on the next key", AnimationCurve({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 1.0f, 5.0f},
      {"infinite in tangent holds too", AnimationCurve({{0, 1, 0, 0}, {1, 5, kInf, 0}}), 0.5f, 1.0f},
      {"before the first key: its value", AnimationCurve::Linear(1, 2, 3, 6), -10.0f, 2.0f},
      {"after the last key: its value", AnimationCurve::Linear(1, 2, 3, 6), 99.0f, 6.0f},
      {"keys given out of order are sorted", AnimationCurve({{2, 4, 2, 2}, {0, 0, 2, 2}}), 1.0f, 2.0f},
      {"one key is a constant", AnimationCurve({{5, 7, 0, 0}}), -3.0f, 7.0f},
      {"no key reads 0", AnimationCurve(), 1.0f, 0.0f},
      {"third segment of several", AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 1, 0, 0}, {3, 4, 3, 3}}), 2.5f,
       // h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125: 0.5*1 + 0.5*4 - 0.125*3
       0.5f + 2.0f - 0.375f},
  };
  // Two rows worked out: smoothstep at a quarter is 3 * 0.0625 - 2 * 0.015625 = 0.15625, and an in
  // tangent of -2 at the middle of a unit segment adds h11 * -2 = -0.125 * -2 = 0.25. The row's
  // name is printed because a failure in a loop would not say which case broke.
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurveValues, AddKeyKeepsTimeOrderAndReplacesAKeyAtTheSameTime) {
  AnimationCurve c;
  c.AddKey({2, 20, 0, 0});
  c.AddKey({0, 0, 0, 0});
  c.AddKey({1, 10, 0, 0});
  c.AddKey({1, 11, 0, 0});
  // Four adds leave three keys, since the second key at time 1 takes the place of the first. This
  // check is fatal because the next lines index up to keys()[2].
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c.keys()[0].time, 0);
  EXPECT_EQ(c.keys()[1].value, 11);
  EXPECT_EQ(c.keys()[2].time, 2);
  EXPECT_NEAR(c.Evaluate(1.0f), 11.0f, 1e-6f);
}

class AnimationCurveData : public ::testing::Test {
 protected:
  // The argument is pasted unquoted into the scene text, so it must be valid JSON by itself; a
  // string value has to bring its own quotes. The curve is returned by value and does not depend
  // on the scene staying loaded.
  AnimationCurve Load(const std::string& curveJson) {
    host.SceneFromText(R"({"objects": [{"name": "c", "components": [{"type": "CurveHolder", "curve": )" + curveJson +
                       "}]}]}");
    return GameObject::Find("c")->GetComponent<CurveHolder>()->curve;
  }
  testing_host::TestHost host;
};

// Left-out tangents read as 0, and a bare number becomes one key at time 0. JSON has no literal
// for infinity, so steps are spelled as the strings "Infinity" and "-Infinity".
TEST_F(AnimationCurveData, ReadsEveryWrittenForm) {
  struct Case {
    const char* json;
    AnimationCurve expected;
  } cases[] = {
      {"[[0, 0, 0, 2], [1, 1, 0, 0]]", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}})},
      {R"({"keys": [[0, 1], [2, 3]]})", AnimationCurve({{0, 1, 0, 0}, {2, 3, 0, 0}})},
      {"0.5", AnimationCurve({{0, 0.5f, 0, 0}})},
      {R"([{"time": 1, "value": 2, "outTangent": "Infinity"}, [3, 4, "-Infinity", 0]])",
       AnimationCurve({{1, 2, 0, kInf}, {3, 4, -kInf, 0}})},
      {"[]", AnimationCurve()},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.json), c.expected) << c.json;
}

TEST_F(AnimationCurveData, WrittenCurveReadsBackTheSameIncludingSteps) {
  // 0.73f and 0.1f have no exact binary form, which makes them good probes: widened to double,
  // 0.73f would print as 0.7300000190734863.
  AnimationCurve original({{0, 0.73f, 0, kInf}, {0.5f, 1.25f, -3, 2}, {2, 0.1f, 0, 0}});
  Json written = FieldCodec<AnimationCurve>::Write(original, WriteContext{});
  EXPECT_EQ(written[0][0].dump(), "0.0");
  EXPECT_EQ(written[0][1].dump(), "0.73") << "floats are written as a person would type them";
  EXPECT_EQ(written[0][3], "Infinity");
  // Going through dumped text rather than the Json value also proves that the short decimals lead
  // back to the same floats.
  EXPECT_EQ(Load(written.dump()), original);
}

// A key written as a list takes two or four numbers, so three are refused at the key itself. A
// wrong element is blamed by its index, and a key object without a value is blamed as a whole.
TEST_F(AnimationCurveData, RefusesBadCurvesNamingThePlace) {
  struct Case {
    const char* json;
    const char* place;
  } cases[] = {
      {R"("fast")", "/curve"},
      {"[[0, 1, 2]]", "/curve/0"},
      {R"([[0, 1], [1, "high"]])", "/curve/1/1"},
      {R"([[0, 1, "up", 0]])", "/curve/0/2"},
      {R"({"keys": [[0, 1]], "loop": true})", "/curve/loop"},
      {R"([{"time": 1}])", "/curve/0"},
  };
  for (const Case& c : cases) {
    try {
      Load(c.json);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const DataError& e) {
      // The place is searched for within the pointer because the full pointer starts with the path
      // of the component in the scene.
      EXPECT_NE(e.pointer.find(c.place), std::string::npos) << c.json << " -> " << e.what();
    }
  }
}

}  // namespace
