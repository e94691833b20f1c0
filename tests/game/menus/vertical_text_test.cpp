// Vertical text on the real text renderer: a plain text and a copy with VerticalText are built from scene
// data side by side, so every moved glyph quad can be checked against the quad the text laid out itself
// (same size, centre moved into its cell) and every character left alone (line breaks) against the original.
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "menus/VerticalText.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {

/// A text object of `size` (canvas units) with `text` (JSON-escaped), and VerticalText when `vertical`
/// (its fields in `verticalFields`).
std::string TextObject(const std::string& name, const std::string& text, int fontSize, const std::string& size,
                       const std::string& textExtra, bool vertical, const std::string& verticalFields = "") {
  std::string o = R"({"name": ")" + name + R"(", "transform": {"type": "RectTransform", "sizeDelta": )" + size +
                  R"(}, "components": [{"type": "Text", "text": ")" + text + R"(", "fontSize": )" +
                  std::to_string(fontSize) + R"(, "color": "#000000")" + textExtra + "}";
  if (vertical) o += R"(, {"type": "VerticalText")" + verticalFields + "}";
  return o + "]}";
}

struct Quad {
  Vector3 p[4];
  Vector2 centre() const { return {(p[0].x + p[2].x) * 0.5f, (p[0].y + p[2].y) * 0.5f}; }
  Vector2 extent() const { return {p[2].x - p[0].x, p[0].y - p[2].y}; }
};

std::vector<Quad> Quads(const Text* t) {
  std::vector<Quad> out;
  const auto& v = t->mesh().vertices();
  for (size_t i = 0; i + 3 < v.size(); i += 4)
    out.push_back({{v[i].position, v[i + 1].position, v[i + 2].position, v[i + 3].position}});
  return out;
}

struct Cell {
  int index, column, row;
};

}  // namespace

// Every shown character of a line moves into its cell: its line is the column counted from the right, its
// place in the line the row counted from the top; the break that ends a line stays where the text put it.
TEST_F(UiFixture, VerticalTextPutsEachLineInAColumnFromTheRight) {
  struct Case {
    const char* name;
    const char* text;  // JSON-escaped
    int fontSize;
    const char* size;
    const char* textExtra;
    const char* fields;
    float spacing, lineSpacingOfText;
    std::vector<Cell> placed;
    std::vector<int> leftAlone;  // character indices whose quads the text's own layout keeps
  };
  const std::vector<Case> cases = {
      {"two lines of two",
       "AB\\nCD",
       60,
       "[400, 300]",
       "",
       "",
       1,
       1,
       {{0, 0, 0}, {1, 0, 1}, {3, 1, 0}, {4, 1, 1}},
       {2}},
      {"a verse with its punctuation",
       "十步杀一人，\\n千里不留行。",
       40,
       "[130, 280]",
       R"(, "lineSpacing": 1.5)",
       R"(, "spacing": 1.1)",
       1.1f,
       1.5f,
       {{0, 0, 0},
        {1, 0, 1},
        {2, 0, 2},
        {3, 0, 3},
        {4, 0, 4},
        {5, 0, 5},
        {7, 1, 0},
        {8, 1, 1},
        {9, 1, 2},
        {10, 1, 3},
        {11, 1, 4},
        {12, 1, 5}},
       {6}},
      {"an odd font size halves down", "一二", 45, "[301, 199]", "", "", 1, 1, {{0, 0, 0}, {1, 0, 1}}, {}},
      {"no spacing stacks a column on one cell",
       "一二三",
       40,
       "[200, 200]",
       "",
       R"(, "spacing": 0)",
       0,
       1,
       {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}},
       {}},
      {"a negative spacing runs the column up",
       "一二",
       40,
       "[200, 200]",
       "",
       R"(, "spacing": -0.5)",
       -0.5f,
       1,
       {{0, 0, 0}, {1, 0, 1}},
       {}},
      {"an empty line is an empty column",
       "一\\n\\n二",
       40,
       "[300, 200]",
       R"(, "lineSpacing": 2)",
       "",
       1,
       2,
       {{0, 0, 0}, {3, 2, 0}},
       {1, 2}},
      {"a trailing break opens a column with nothing in it",
       "一二\\n",
       40,
       "[200, 200]",
       "",
       "",
       1,
       1,
       {{0, 0, 0}, {1, 0, 1}},
       {2}},
      {"spaces take their cell", "A B", 50, "[200, 300]", "", "", 1, 1, {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}, {}},
      {"rich-text tags are not characters",
       "<color=#C23B2E>朱</color><size=30>砂</size>",
       40,
       "[200, 200]",
       "",
       "",
       1,
       1,
       {{0, 0, 0}, {1, 0, 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasScene(
        TextObject("Plain", c.text, c.fontSize, c.size,
                   c.textExtra + std::string(R"(, "horizontalOverflow": "Overflow", "verticalOverflow": "Overflow")"),
                   false) +
        ", " + TextObject("Vertical", c.text, c.fontSize, c.size, c.textExtra, true, c.fields));
    host.Step(1);
    auto* plain = Find<Text>("Canvas/Plain");
    auto* vt = Find<VerticalText>("Canvas/Vertical");
    auto* text = vt->text.get();
    ASSERT_EQ(text, Find<Text>("Canvas/Vertical"));
    const std::vector<Quad> before = Quads(plain), after = Quads(text);
    ASSERT_EQ(before.size(), after.size());
    const Rect r = text->rectTransform()->rect();
    const float f = static_cast<float>(c.fontSize);
    const float x0 = r.width * 0.5f - static_cast<float>(c.fontSize / 2),
                y0 = r.height * 0.5f - static_cast<float>(c.fontSize / 2);
    EXPECT_FLOAT_EQ(vt->xOffset, x0);
    EXPECT_FLOAT_EQ(vt->yOffset, y0);
    EXPECT_FLOAT_EQ(vt->lineSpacing, c.lineSpacingOfText * f);
    EXPECT_FLOAT_EQ(vt->textSpacing, c.spacing * f);
    for (const Cell& cell : c.placed) {
      SCOPED_TRACE("character " + std::to_string(cell.index));
      ASSERT_LT(static_cast<size_t>(cell.index), after.size());
      const Quad& q = after[static_cast<size_t>(cell.index)];
      const Vector2 want{x0 - static_cast<float>(cell.column) * c.lineSpacingOfText * f,
                         y0 - static_cast<float>(cell.row) * c.spacing * f};
      EXPECT_NEAR(q.centre().x, want.x, 1e-3f);
      EXPECT_NEAR(q.centre().y, want.y, 1e-3f);
      EXPECT_NEAR(q.extent().x, before[static_cast<size_t>(cell.index)].extent().x, 1e-3f)
          << "the glyph keeps its size";
      EXPECT_NEAR(q.extent().y, before[static_cast<size_t>(cell.index)].extent().y, 1e-3f);
    }
    for (int i : c.leftAlone)
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(after[static_cast<size_t>(i)].p[k], before[static_cast<size_t>(i)].p[k]) << "character " << i;
    EXPECT_EQ(c.placed.size() + c.leftAlone.size(), after.size()) << "every quad is accounted for";
    SceneManager::UnloadAll();
  }
}

// The first column's characters sit half a font size inside the right and top edges, the second to its left.
TEST_F(UiFixture, VerticalTextStartsAtTheTopRightOfItsRectangle) {
  CanvasScene(TextObject("V", "AB\\nCD", 60, "[400, 300]", "", true));
  host.Step(1);
  const std::vector<Quad> q = Quads(Find<Text>("Canvas/V"));
  ASSERT_EQ(q.size(), 5u);
  EXPECT_FLOAT_EQ(q[0].centre().x, 200 - 30);
  EXPECT_FLOAT_EQ(q[0].centre().y, 150 - 30);
  EXPECT_GT(q[0].centre().y, q[1].centre().y) << "A above B";
  EXPECT_FLOAT_EQ(q[0].centre().x, q[1].centre().x);
  EXPECT_LT(q[3].centre().x, q[0].centre().x) << "C's column to the left of A's";
  EXPECT_FLOAT_EQ(q[3].centre().y, q[0].centre().y);
  EXPECT_GT(q[3].centre().y, q[4].centre().y) << "C above D";
}

// Nothing to lay out, a text of font size 0, or a text whose later lines a truncating box cut off: the
// mesh is what is shown, and no character outside it is touched.
TEST_F(UiFixture, VerticalTextWithNothingOrPartOfATextShown) {
  struct Case {
    const char* name;
    const char* text;
    int fontSize;
    bool truncate;
    size_t quads;
  };
  const std::vector<Case> cases = {
      {"empty text", "", 40, false, 0},
      {"font size 0", "一二\\n三", 0, false, 4},
      {"truncated to the first of three lines", "一二\\n三四\\n五六", 60, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasScene(TextObject("V", c.text, c.fontSize, "[300, 100]", "", true));
    auto* vt = Find<VerticalText>("Canvas/V");
    // a designer may put truncation back after the component took the text
    if (c.truncate) vt->text->set_verticalOverflow(VerticalWrapMode::Truncate);
    host.Step(1);
    const std::vector<Quad> q = Quads(vt->text.get());
    EXPECT_EQ(q.size(), c.quads) << "characters shown";
    for (const Quad& quad : q)
      for (const Vector3& p : quad.p) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_FLOAT_EQ(vt->xOffset, 150 - static_cast<float>(c.fontSize / 2));
    if (c.truncate) {
      EXPECT_FLOAT_EQ(q[0].centre().x, 150 - 30);
      EXPECT_FLOAT_EQ(q[1].centre().y, 50 - 30 - 60);
    }
    for (auto& l : host.log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    SceneManager::UnloadAll();
  }
}

// Off, the component leaves the text as laid out; on again, it sets it in columns at once.
TEST_F(UiFixture, VerticalTextTurnedOffLeavesTheMeshAlone) {
  CanvasScene(TextObject("Plain", "AB\\nCD", 60, "[400, 300]",
                         R"(, "horizontalOverflow": "Overflow", "verticalOverflow": "Overflow")", false) +
              ", " + TextObject("V", "AB\\nCD", 60, "[400, 300]", "", true));
  host.Step(1);
  auto* vt = Find<VerticalText>("Canvas/V");
  const std::vector<Quad> plain = Quads(Find<Text>("Canvas/Plain"));
  auto same = [&] {
    const std::vector<Quad> now = Quads(vt->text.get());
    for (size_t i = 0; i < now.size(); ++i)
      for (int k = 0; k < 4; ++k)
        if (!(now[i].p[k] == plain[i].p[k])) return false;
    return now.size() == plain.size();
  };
  EXPECT_FALSE(same());
  vt->set_enabled(false);
  host.Step(1);
  EXPECT_TRUE(same());
  vt->set_enabled(true);
  host.Step(1);
  EXPECT_FALSE(same());
}

// Created from scene data, it takes the text beside it, lets it run past the rectangle both ways (a
// column never wraps or drops a line) and keeps the pointer off it.
TEST_F(UiFixture, VerticalTextTakesItsTextWhenCreated) {
  CanvasScene(
      TextObject("V", "名", 40, "[100, 100]",
                 R"(, "horizontalOverflow": "Wrap", "verticalOverflow": "Truncate", "raycastTarget": true)", true,
                 R"(, "spacing": 1.25, "_lineCount": 4)") +
      R"(, {"name": "Bare", "transform": {"type": "RectTransform"}, "components": [{"type": "VerticalText"}]})");
  host.Step(1);
  auto* vt = Find<VerticalText>("Canvas/V");
  EXPECT_EQ(vt->text->horizontalOverflow(), HorizontalWrapMode::Overflow);
  EXPECT_EQ(vt->text->verticalOverflow(), VerticalWrapMode::Overflow);
  EXPECT_FALSE(vt->text->raycastTarget());
  EXPECT_FLOAT_EQ(vt->spacing, 1.25f);
  EXPECT_EQ(vt->_lineCount, 4);
  // without a text it says so and does nothing
  auto* bare = Find<VerticalText>("Canvas/Bare");
  EXPECT_EQ(bare->text.get(), nullptr);
  bare->setText("名字");
  bare->ResetText();
  int errors = 0;
  for (auto& l : host.log().lines()) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 3);
}

// The leaderboard's name sizes: 50 under 11 characters, then 500 / n truncated; Chinese characters count
// one each however many bytes they take.
TEST_F(UiFixture, VerticalTextSizesTheFontByTheNamesLength) {
  auto repeat = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  struct Case {
    std::string text;
    int size;
  };
  const std::vector<Case> cases = {
      {"", 50},
      {repeat("A", 10), 50},
      {repeat("A", 11), 45},
      {repeat("剑", 10), 50},
      {repeat("剑", 11), 45},
      {repeat("剑", 20), 25},
      {repeat("A", 500), 1},
      {repeat("A", 501), 0},
      {repeat("墨", 3) + "ab", 50},
  };
  CanvasScene(TextObject("V", "", 36, "[200, 400]", "", true));
  auto* vt = Find<VerticalText>("Canvas/V");
  for (const Case& c : cases) {
    vt->text->set_text(c.text);
    vt->text->set_fontSize(36);
    vt->ResetText();
    EXPECT_EQ(vt->text->fontSize(), c.size) << c.text.size() << " bytes";
    vt->text->set_fontSize(36);
    vt->SetFontSize();
    EXPECT_EQ(vt->text->fontSize(), c.size);
    host.Step(1);  // drawn at that size, 0 included
  }
}

// setText cuts a name into columns of `_lineCount` characters (the last holds the rest); 0 or less shows
// the text as given and keeps the last pieces.
TEST_F(UiFixture, VerticalTextCutsATextIntoColumns) {
  struct Case {
    int lineCount;
    std::string in;
    std::string shown;
    std::vector<std::string> pieces;
    int columns;
  };
  const std::vector<Case> cases = {
      {3, "一二三四五六七", "一二三\n四五六\n七", {"一二三", "四五六", "七"}, 3},
      {3, "ABCDEFG", "ABC\nDEF\nG", {"ABC", "DEF", "G"}, 3},
      {3, "一二三四五六", "一二三\n四五六", {"一二三", "四五六"}, 2},
      {10, "一二三", "一二三", {"一二三"}, 1},
      {1, "墨a", "墨\na", {"墨", "a"}, 2},
      {3, "", "", {}, 1},
      {0, "一二三四五六七", "一二三四五六七", {"kept"}, 1},
      {-2, "一二\n三", "一二\n三", {"kept"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + " by " + std::to_string(c.lineCount));
    CanvasScene(TextObject("V", "", 40, "[300, 400]", "", true, ", \"_lineCount\": " + std::to_string(c.lineCount)));
    auto* vt = Find<VerticalText>("Canvas/V");
    vt->_subStrList = {"kept"};
    vt->setText(c.in);
    EXPECT_EQ(vt->text->text(), c.shown);
    EXPECT_EQ(vt->_subStrList, c.pieces);
    host.Step(1);
    const std::vector<Quad> q = Quads(vt->text.get());
    // the pieces' characters stand in columns lineSpacing apart, a piece's last character lowest
    float minX = 1e9f, maxX = -1e9f;
    for (size_t i = 0; i < q.size(); ++i) {
      if (q[i].extent().x <= 0) continue;  // breaks
      minX = std::min(minX, q[i].centre().x);
      maxX = std::max(maxX, q[i].centre().x);
    }
    if (!q.empty()) {
      EXPECT_NEAR((maxX - minX) / vt->lineSpacing + 1, static_cast<float>(c.columns), 1e-3f);
    }
    SceneManager::UnloadAll();
  }
}
