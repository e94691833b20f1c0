// The player's text size: every text's sizes grow by the factor (rich-text sizes too) up to the largest
// grown size, display type above it stays, a box made for its lines keeps them at the larger size, and a
// change of the factor lays every text out again by itself.
#include "UiFixture.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {

/// Height of the tallest glyph quad of the text, in canvas units.
float GlyphHeight(Text* t) {
  t->Rebuild();
  float h = 0;
  const auto& v = t->mesh().vertices();
  for (size_t i = 0; i + 3 < v.size(); i += 4) h = std::max(h, v[i].position.y - v[i + 2].position.y);
  return h;
}

class TextSize : public UiFixture {
 protected:
  void TearDown() override {
    Text::SetSizeFactor(1.0f);
    UiFixture::TearDown();
  }
};

TEST_F(TextSize, SizesGrowByTheFactorUpToTheLargestGrownSize) {
  struct Case {
    int designed;
    float factor;
    int drawn;
  } cases[] = {
      {40, 1.0f, 40},  {40, 1.25f, 50}, {40, 1.5f, 60},  {64, 1.5f, 96},
      {80, 1.5f, 96},  {96, 1.5f, 96},  {220, 1.5f, 220}, {220, 1.0f, 220},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.designed) + " at " + std::to_string(c.factor));
    EXPECT_EQ(TextGenerator::ScaledSize(c.designed, c.factor), c.drawn);
  }
}

TEST_F(TextSize, EveryTextIsDrawnLargerAndLaidOutAgainWhenTheFactorChanges) {
  // a plain text, a rich-text size inside one, and a single line in a box just its height (truncating)
  CanvasScene(R"(
    {"name": "Plain", "transform": {"type": "RectTransform", "sizeDelta": [1600, 300]},
     "components": [{"type": "Text", "text": "MMMM", "fontSize": 40, "color": "#000000"}]},
    {"name": "Rich", "transform": {"type": "RectTransform", "sizeDelta": [1600, 300]},
     "components": [{"type": "Text", "text": "<size=48>MMMM</size>", "fontSize": 20, "color": "#000000"}]},
    {"name": "Tight", "transform": {"type": "RectTransform", "sizeDelta": [600, 60]},
     "components": [{"type": "Text", "text": "MMMM", "fontSize": 40, "color": "#000000"}]})");
  host.Step(1);
  auto* plain = Find<Text>("Canvas/Plain");
  auto* rich = Find<Text>("Canvas/Rich");
  auto* tight = Find<Text>("Canvas/Tight");
  const float plainAt100 = GlyphHeight(plain), richAt100 = GlyphHeight(rich);
  ASSERT_GT(plainAt100, 0);
  EXPECT_EQ(tight->cachedTextGenerator().characterCountVisible(), 4) << "the line fits its box";

  Text::SetSizeFactor(1.5f);
  host.Step(1);  // nothing else changed: the factor alone makes every text lay itself out again
  EXPECT_NEAR(GlyphHeight(plain) / plainAt100, 1.5f, 0.08f);
  EXPECT_NEAR(GlyphHeight(rich) / richAt100, 1.5f, 0.12f);
  EXPECT_EQ(plain->drawnFontSize(), 60);
  EXPECT_EQ(plain->fontSize(), 40) << "the designed size is kept";
  EXPECT_EQ(tight->cachedTextGenerator().characterCountVisible(), 4)
      << "a box made for its line keeps it at the larger size";

  Text::SetSizeFactor(1.0f);
  host.Step(1);
  EXPECT_NEAR(GlyphHeight(plain), plainAt100, 0.01f);
}

}  // namespace
