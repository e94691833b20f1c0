// Curved texts on the real text renderer: a plain text and a curved copy built from the same scene data, so
// every bent vertex can be checked against the vertex the text laid out (same order in the triangle stream).
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "menus/CurvedRichText.h"
#include "menus/CurvedText.h"

using namespace engine;
using namespace engine::ui;
using common::ui::CurvedRichText;
using common::ui::CurvedText;
using ui_test::UiFixture;

namespace {

std::string TextObject(const std::string& name, const std::string& type, const std::string& text,
                       const std::string& extra, const std::string& transform = R"("sizeDelta": [600, 100])") {
  return R"({"name": ")" + name + R"(", "transform": {"type": "RectTransform", )" + transform +
         R"(}, "components": [{"type": ")" + type + R"(", "text": ")" + text +
         R"(", "fontSize": 40, "color": "#000000", "alignment": "MiddleCenter")" + extra + "}]}";
}

/// The mesh as a stream of triangle vertices' positions.
std::vector<Vector3> Stream(const Graphic* g) {
  std::vector<UIVertex> s;
  g->mesh().GetUIVertexStream(s);
  std::vector<Vector3> out;
  for (auto& v : s) out.push_back(v.position);
  return out;
}

constexpr float kTwoPi = 6.2831855f;

}  // namespace

// The circumference is radius x 2 pi x scale, kept until one of the two changes.
TEST_F(UiFixture, CurvedTextCircumferenceIsComputedOnlyWhenItsCircleChanged) {
  CanvasScene(TextObject("Plain", "CurvedText", "弧", "") + ", " + TextObject("Rich", "CurvedRichText", "弧", ""));
  auto* plain = Find<CurvedText>("Canvas/Plain");
  auto* rich = Find<CurvedRichText>("Canvas/Rich");
  EXPECT_FLOAT_EQ(plain->circumference(), 0.5f * kTwoPi * 100);
  EXPECT_FLOAT_EQ(rich->circumference(), 1.42f * kTwoPi * 100);
  EXPECT_NEAR(rich->circumference(), 2 * 3.14159265f * 142, 1e-2f);
  EXPECT_FLOAT_EQ(rich->_radius, 1.42f);
  EXPECT_FLOAT_EQ(rich->_scaleFactor, 100);
  // the cached value is answered while the circle is the same
  rich->_circumference = 7;
  EXPECT_FLOAT_EQ(rich->circumference(), 7);
  struct Change {
    float radius, scale;
  };
  for (Change c : std::vector<Change>{{2, 100}, {2, 50}, {0.25f, 50}}) {
    rich->radius = c.radius;
    rich->scaleFactor = c.scale;
    EXPECT_FLOAT_EQ(rich->circumference(), c.radius * kTwoPi * c.scale);
    EXPECT_FLOAT_EQ(rich->_radius, c.radius);
    EXPECT_FLOAT_EQ(rich->_scaleFactor, c.scale);
  }
}

// The defaults: the rich text's circle of 142 lays its base quad's baseline along an arc (a quarter of the
// circumference along becomes (142, 142)); the plain text's factor 0 puts every vertex on the vertical axis.
TEST_F(UiFixture, CurvedTextDefaults) {
  const float quarter = 1.42f * kTwoPi * 100 / 4;
  CanvasScene(TextObject("Rich", "CurvedRichText", "<color=#C23B2E>朱</color>砂", "",
                         R"("pivot": [0, 0], "sizeDelta": [)" + std::to_string(quarter) + ", 40]") +
              ", " + TextObject("Curved", "CurvedText", "一剑 霜寒", "") + ", " +
              TextObject("Plain", "Text", "一剑 霜寒", ""));
  host.Step(1);
  struct Corner {
    Vector3 from, to;
  };
  // the general graphic's quad over the rectangle, corner by corner
  const std::vector<Corner> corners = {{{0, 0, 0}, {0, 0, 0}},
                                       {{quarter, 0, 0}, {142, 142, 0}},
                                       {{0, 40, 0}, {0, 40, 0}},
                                       {{quarter, 40, 0}, {102, 142, 0}}};
  const std::vector<Vector3> rich = Stream(Find<CurvedRichText>("Canvas/Rich"));
  ASSERT_EQ(rich.size(), 6u) << "one quad as two triangles";
  for (const Corner& c : corners) {
    int seen = 0;
    for (const Vector3& p : rich) seen += std::abs(p.x - c.to.x) < 1e-2f && std::abs(p.y - c.to.y) < 1e-2f;
    EXPECT_GE(seen, 1) << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
  }

  const std::vector<Vector3> curved = Stream(Find<CurvedText>("Canvas/Curved")),
                             plain = Stream(Find<Text>("Canvas/Plain"));
  ASSERT_EQ(curved.size(), plain.size());
  ASSERT_EQ(curved.size(), 5u * 6u) << "five characters, the space included, as triangles";
  for (size_t i = 0; i < curved.size(); ++i) {
    EXPECT_EQ(curved[i].x, 0) << i;
    EXPECT_FLOAT_EQ(curved[i].y, plain[i].y) << i;
  }
}

// Bent both ways and at other strengths: each vertex keeps its distance from the line's circle (its height
// over the baseline becomes its height over the arc) and its place along the line becomes the same length of
// arc, scaled by the factor's strength; up bends the ends up, down bends them down.
TEST_F(UiFixture, CurvedTextBendsEveryVertexOntoItsCircle) {
  struct Case {
    const char* name;
    float radius, scale, factor;
    int endsMove;  // +1 the line's ends rise, -1 they fall
  };
  const std::vector<Case> cases = {
      {"up", 3, 100, 1, +1},
      {"down", 3, 100, -1, -1},
      {"half strength up", 2, 100, 0.5f, +1},
      {"tight circle down", 0.6f, 200, -1, -1},
      {"twice over", 1, 50, 2, +1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fields = ", \"radius\": " + std::to_string(c.radius) +
                               ", \"scaleFactor\": " + std::to_string(c.scale) +
                               ", \"factorDown\": " + std::to_string(c.factor);
    CanvasScene(TextObject("Curved", "CurvedText", "墨剑界面图录", fields) + ", " +
                TextObject("Plain", "Text", "墨剑界面图录", ""));
    host.Step(1);
    auto* ct = Find<CurvedText>("Canvas/Curved");
    const std::vector<Vector3> curved = Stream(ct), plain = Stream(Find<Text>("Canvas/Plain"));
    ASSERT_EQ(curved.size(), plain.size());
    ASSERT_FALSE(curved.empty());
    const float r = c.radius * c.scale, d = c.factor * r, circ = c.radius * kTwoPi * c.scale;
    float leftY = 0, rightY = 0, minX = 1e9f, maxX = -1e9f;
    for (size_t i = 0; i < curved.size(); ++i) {
      const Vector3 p = curved[i], q = plain[i];
      // distance from the circle's centre (0, d) is the plain vertex's distance from it along the vertical
      EXPECT_NEAR(std::hypot(p.x, p.y - d), std::abs(q.y - d), 1e-2f) << i;
      // the angle turned about the centre is the factor times the share of the circumference
      const float turned = std::atan2(-p.x, p.y - d) - std::atan2(0.0f, q.y - d);
      float want = c.factor * (q.x / circ) * kTwoPi;
      float diff = std::remainder(turned - want, kTwoPi);
      EXPECT_NEAR(diff, 0, 1e-3f) << i;
      EXPECT_EQ(p.z, 0);
      if (q.x < minX) minX = q.x, leftY = p.y - q.y;
      if (q.x > maxX) maxX = q.x, rightY = p.y - q.y;
    }
    EXPECT_GT(leftY * static_cast<float>(c.endsMove), 1) << "the left end";
    EXPECT_GT(rightY * static_cast<float>(c.endsMove), 1) << "the right end";
    SceneManager::UnloadAll();
  }
}

// A radius or scale of 0 or less is taken back to 0.001 on the next frame, and the text is bent again with it;
// a mesh built before any frame ran never divides by a circle of no length.
TEST_F(UiFixture, CurvedTextKeepsItsCirclePositive) {
  struct Case {
    const char* name;
    float radius, scale, factor;
    float wantRadius, wantScale;
  };
  const std::vector<Case> cases = {
      {"negative radius", -5, 100, 1, 0.001f, 100},
      {"zero radius", 0, 100, 0, 0.001f, 100},
      {"negative scale", 1, -3, -1, 1, 0.001f},
      {"both zero", 0, 0, 1, 0.001f, 0.001f},
      {"a positive circle stays", 0.75f, 20, 1, 0.75f, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasScene(TextObject("Curved", "CurvedText", "墨 剑", ", \"factorDown\": " + std::to_string(c.factor)));
    auto* ct = Find<CurvedText>("Canvas/Curved");
    ct->radius = c.radius;
    ct->scaleFactor = c.scale;
    // built straight away, as a layout pass may before the first frame
    ct->SetVerticesDirty();
    ct->Rebuild();
    for (const Vector3& p : Stream(ct)) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
    ct->radius = c.radius;
    ct->scaleFactor = c.scale;
    host.Step(1);
    EXPECT_FLOAT_EQ(ct->radius, c.wantRadius);
    EXPECT_FLOAT_EQ(ct->scaleFactor, c.wantScale);
    EXPECT_FLOAT_EQ(ct->circumference(), c.wantRadius * kTwoPi * c.wantScale);
    for (const Vector3& p : Stream(ct)) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
    SceneManager::UnloadAll();
  }
}

// Values changed while the level runs (a designer's animation, the game's code) bend the text again on the
// next frame; an unchanged text is not rebuilt every frame.
TEST_F(UiFixture, CurvedTextBendsAgainWhenItsValuesChange) {
  CanvasScene(TextObject("Curved", "CurvedText", "一息千里", R"(, "radius": 2, "factorDown": 1, "wrapAngle": 90)"));
  host.Step(2);
  auto* ct = Find<CurvedText>("Canvas/Curved");
  EXPECT_FLOAT_EQ(ct->wrapAngle, 90);
  const int built = ct->rebuildCount();
  host.Step(3);
  EXPECT_EQ(ct->rebuildCount(), built) << "nothing changed";
  const std::vector<Vector3> up = Stream(ct);
  ct->factorDown = -1;
  host.Step(1);
  const std::vector<Vector3> down = Stream(ct);
  ASSERT_EQ(up.size(), down.size());
  ASSERT_FALSE(up.empty());
  EXPECT_GT(up.front().y, down.front().y) << "the first glyph's corner rose with the ends up and fell with them down";
  ct->radius = 4;
  host.Step(1);
  EXPECT_FLOAT_EQ(ct->_radius, 4);
  ct->wrapAngle = 10;  // not read
  const int beforeWrap = ct->rebuildCount();
  host.Step(1);
  EXPECT_EQ(ct->rebuildCount(), beforeWrap);
}
