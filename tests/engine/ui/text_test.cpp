// Texts: one quad per character, the generator's lines, rich text, wrapping and truncation, the mesh
// hook, and rebuilding only on change.
#include "UiFixture.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {

/// Moves every vertex of its text by `offset` canvas units.
class ShiftVertices : public BaseMeshEffect {
 public:
  void ModifyMesh(VertexHelper& vh) override {
    ++calls;
    seenVertices = vh.currentVertCount();
    UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      vh.PopulateUIVertex(v, i);
      v.position = v.position + Vector3{offset.x, offset.y, 0};
      vh.SetUIVertex(v, i);
    }
  }
  Vector2 offset{};
  int calls = 0;
  int seenVertices = 0;
};

std::string TextObject(const std::string& name, const std::string& text, const std::string& extra,
                       const std::string& size = "[800, 200]") {
  return R"({"name": ")" + name + R"(", "transform": {"type": "RectTransform", "sizeDelta": )" + size +
         R"(}, "components": [{"type": "Text", "text": ")" + text + R"(", "fontSize": 60, "color": "#000000")" +
         extra + "}]}";
}

/// Reads the text's layout from inside the mesh hook, as a column-setting effect would.
class ReadLayoutInHook : public BaseMeshEffect {
 public:
  void ModifyMesh(VertexHelper& vh) override {
    const TextGenerator& gen = GetComponent<Text>()->cachedTextGenerator();
    for (auto& l : gen.lines()) starts.push_back(l.startCharIdx);
    visible = gen.characterCountVisible();
    vertices = vh.currentVertCount();
  }
  std::vector<int> starts;
  int visible = -1, vertices = -1;
};

}  // namespace

TEST_F(UiFixture, TheHookSeesTheLayoutOfTheMeshItIsGiven) {
  CanvasScene(TextObject("T", "AB\\nCD", ""));
  auto* t = Find<Text>("Canvas/T");
  auto* hook = t->gameObject()->AddComponent<ReadLayoutInHook>();
  host.Step(1);
  EXPECT_EQ(hook->starts, (std::vector<int>{0, 3}));
  EXPECT_EQ(hook->visible, 5);
  EXPECT_EQ(hook->vertices, 20);
  hook->starts.clear();
  t->set_text("一\n二\n三");
  host.Step(1);
  EXPECT_EQ(hook->starts, (std::vector<int>{0, 2, 4})) << "the new layout, not the last one";
}

TEST_F(UiFixture, EachVisibleCharacterIsOneQuadAndLinesNameTheirFirstCharacter) {
  struct Case {
    const char* text;
    const char* settings;
    const char* box;
    int visible;
    std::vector<int> lineStarts;
  } cases[] = {
      {"你好，世界", "", "[800, 400]", 5, {0}},
      {"AB\\nCD", "", "[800, 400]", 5, {0, 3}},       // the break is a character of its line
      {"墨\\n\\n剑", "", "[800, 400]", 4, {0, 2, 3}},  // an empty line between
      {"<color=#C23B2E>朱</color>墨<size=30>小</size>", "", "[800, 400]", 3, {0}},  // tags are not characters
      {"<b>粗</b>", "", "[800, 400]", 8, {0}},  // unknown tags show as written
      {"<color=#C23B2E>朱</color>", ", \"supportRichText\": false", "[1600, 400]", 24, {0}},
      // 60-unit characters: four fit a 250-unit line
      {"一二三四五六七八九十", "", "[250, 400]", 10, {0, 4, 8}},
      {"一二三四五六七八九十", ", \"horizontalOverflow\": \"Overflow\"", "[250, 400]", 10, {0}},
      {"一二三四。五", "", "[250, 400]", 6, {0, 3}},  // a full stop never begins a line
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    CanvasScene(TextObject("T", c.text, c.settings, c.box));
    host.Step(1);
    auto* t = Find<Text>("Canvas/T");
    const TextGenerator& gen = t->cachedTextGenerator();
    EXPECT_EQ(gen.characterCountVisible(), c.visible);
    EXPECT_EQ(t->mesh().currentVertCount(), 4 * c.visible);
    EXPECT_EQ(t->mesh().currentIndexCount(), 6 * c.visible);
    std::vector<int> starts;
    for (auto& l : gen.lines()) starts.push_back(l.startCharIdx);
    EXPECT_EQ(starts, c.lineStarts);
  }
  // Latin words wrap whole: the second line starts after a space
  CanvasScene(TextObject("T", "ink and wash", "", "[250, 400]"));
  host.Step(1);
  const auto& lines = Find<Text>("Canvas/T")->cachedTextGenerator().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].startCharIdx == 4 || lines[1].startCharIdx == 8) << lines[1].startCharIdx;
}

TEST_F(UiFixture, LinesGoDownTheBoxAndTruncationDropsWhatDoesNotFit) {
  // 60-unit characters in a 250 x 150 box: four per line, and room for two lines of about 70
  CanvasScene(TextObject("T", "一二三四五六七八九十", "", "[250, 150]"));
  host.Step(1);
  auto* t = Find<Text>("Canvas/T");
  const TextGenerator& gen = t->cachedTextGenerator();
  ASSERT_EQ(gen.lineCount(), 3);
  EXPECT_EQ(gen.characterCountVisible(), 8) << "the third line does not fit and is not shown";
  EXPECT_EQ(t->mesh().currentVertCount(), 32);
  EXPECT_GT(gen.lines()[0].topY, gen.lines()[1].topY);
  EXPECT_NEAR(gen.lines()[0].topY - gen.lines()[1].topY, gen.lines()[0].height, 1e-3f);
  // every quad of line 0 lies above every quad of line 1
  const auto& v = t->mesh().vertices();
  float lowestOfFirst = 1e9f, highestOfSecond = -1e9f;
  for (int i = 0; i < 4 * 4; ++i) lowestOfFirst = std::min(lowestOfFirst, v[i].position.y);
  for (int i = 16; i < 32; ++i) highestOfSecond = std::max(highestOfSecond, v[i].position.y);
  EXPECT_GT(lowestOfFirst, highestOfSecond);

  t->set_verticalOverflow(VerticalWrapMode::Overflow);
  host.Step(1);
  EXPECT_EQ(t->cachedTextGenerator().characterCountVisible(), 10);
}

TEST_F(UiFixture, RichTextColoursAndSizesItsCharacters) {
  CanvasScene(TextObject("T", "<color=#FF0000>红</color>墨<size=120>大</size>", ""));
  host.Step(1);
  auto* t = Find<Text>("Canvas/T");
  const auto& v = t->mesh().vertices();
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(v[4].color, (Color{0, 0, 0, 1}));
  float h1 = v[4].position.y - v[7].position.y, h2 = v[8].position.y - v[11].position.y;
  EXPECT_GT(h2, 1.6f * h1) << "the <size=120> character is about twice as tall";

  // a colour change recolours the plain characters only, without laying the text out again
  int layouts = t->cachedTextGenerator().populateCount();
  t->set_color({0, 0, 1, 1});
  host.Step(1);
  EXPECT_EQ(t->cachedTextGenerator().populateCount(), layouts);
  EXPECT_EQ(t->mesh().vertices()[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(t->mesh().vertices()[4].color, (Color{0, 0, 1, 1}));
}

TEST_F(UiFixture, TextIsBuiltOnlyWhenItChanges) {
  CanvasScene(TextObject("T", "静水流深", ""));
  Shot();
  auto* t = Find<Text>("Canvas/T");
  int rebuilds = t->rebuildCount(), layouts = t->cachedTextGenerator().populateCount();
  int glyphs = GlyphAtlas::glyphsRendered();
  for (int i = 0; i < 5; ++i) Shot();
  EXPECT_EQ(t->rebuildCount(), rebuilds);
  EXPECT_EQ(t->cachedTextGenerator().populateCount(), layouts);
  EXPECT_EQ(GlyphAtlas::glyphsRendered(), glyphs) << "glyphs stay in the atlas";

  t->set_text("静水流深深");  // one new character, all glyphs known already
  Shot();
  EXPECT_EQ(t->rebuildCount(), rebuilds + 1);
  EXPECT_EQ(GlyphAtlas::glyphsRendered(), glyphs);
  t->transform()->set_localPosition({50, 0, 0});  // moving is not a change of the mesh
  Shot();
  EXPECT_EQ(t->rebuildCount(), rebuilds + 1);
  dynamic_cast<RectTransform*>(t->transform())->set_sizeDelta({900, 200});  // a new box is
  Shot();
  EXPECT_EQ(t->rebuildCount(), rebuilds + 2);
}

TEST_F(UiFixture, MeshModifierReceivesTheQuadsAndWhatItMovesIsDrawnThere) {
  // a text at the left of the canvas; the modifier moves it 800 canvas units (400 px) to the right
  CanvasScene(TextObject("T", "墨墨墨", R"(, "alignment": "MiddleCenter")", "[400, 200]"));
  auto* t = Find<Text>("Canvas/T");
  auto* rt = dynamic_cast<RectTransform*>(t->transform());
  rt->set_anchoredPosition({-500, 0});
  auto* shift = t->gameObject()->AddComponent<ShiftVertices>();
  shift->set_enabled(false);
  engine::Image plain = Shot();
  Rect left{Screen({-700, 100}).x, Screen({-700, 100}).y, 200, 100};  // the text's own place
  Rect right{Screen({100, 100}).x, Screen({100, 100}).y, 200, 100};   // 800 units to the right
  EXPECT_GT(InkedPixels(plain, left), 500);
  EXPECT_EQ(InkedPixels(plain, right), 0);

  shift->offset = {800, 0};
  shift->set_enabled(true);  // turning the effect on rebuilds the text
  engine::Image moved = Shot();
  EXPECT_EQ(shift->seenVertices, 12) << "the modifier gets four vertices per character";
  EXPECT_EQ(InkedPixels(moved, left), 0);
  EXPECT_GT(InkedPixels(moved, right), 500);
  EXPECT_NEAR(InkedPixels(moved, right), InkedPixels(plain, left), InkedPixels(plain, left) / 10);
}

TEST_F(UiFixture, ChineseTextDrawsInBothFaces) {
  CanvasScene(TextObject("A", "山高水长", R"(, "font": "ui")") + "," +
              TextObject("B", "山高水长", R"(, "font": "title")"));
  Find<Text>("Canvas/B")->transform()->set_localPosition({0, -300, 0});
  engine::Image img = Shot();
  Rect a{Screen({-400, 100}).x, Screen({-400, 100}).y, 400, 100};
  Rect b{Screen({-400, -200}).x, Screen({-400, -200}).y, 400, 100};
  int inkA = InkedPixels(img, a), inkB = InkedPixels(img, b);
  EXPECT_GT(inkA, 500);
  EXPECT_GT(inkB, 300) << "the brush face has thinner strokes";
  EXPECT_NE(Font::Load("ui"), Font::Load("title"));
  EXPECT_TRUE(Font::Load("title")->HasGlyph(U'山'));
}

TEST_F(UiFixture, VertexStreamsRoundTrip) {
  VertexHelper vh;
  UIVertex q[4];
  for (int i = 0; i < 4; ++i) q[i].position = {static_cast<float>(i), 0, 0};
  vh.AddUIVertexQuad(q);
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 6u);
  std::vector<float> xs;
  for (auto& v : stream) xs.push_back(v.position.x);
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 2, 3, 0}));
  for (auto& v : stream) v.position.y = 5;
  vh.AddUIVertexTriangleStream(stream);  // replaces the mesh
  EXPECT_EQ(vh.currentVertCount(), 6);
  EXPECT_EQ(vh.currentIndexCount(), 6);
  EXPECT_EQ(vh.vertices()[3].position.y, 5);
}
