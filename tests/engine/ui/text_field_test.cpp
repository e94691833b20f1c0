// The one-line text field: typing at the caret in whole characters (multi-byte ones included), malformed
// UTF-8 and control characters dropped, the character limit, digits only, an input method's composition
// shown at the caret and owning the editing keys, the keyboard taken by a press and let go by Escape or a
// press elsewhere, Return's submit, and Tab handing the keyboard to the next field and no further.
#include "UiFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiNavigator.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {

/// A field 600 x 80 units at (x, y) with its text, placeholder and caret, as the game's screens build them.
std::string Field(const std::string& name, int x, int y, int limit = 0, const char* type = "Standard") {
  // References in the scene data are absolute paths, and a suffix such as ":Text" picks one
  // component on the object. The hint is named without a suffix, so it refers to the whole object.
  const std::string p = "/Canvas/" + name;
  // The arguments are spliced into the JSON unescaped, so names must hold no quotes or
  // backslashes. Hint and Text take no raycasts, which leaves the field's own Image to receive a
  // press.
  return R"({"name": ")" + name + R"(", "transform": {"type": "RectTransform", "sizeDelta": [600, 80], "anchoredPosition": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(]},
    "components": [{"type": "Image", "color": "#EEEEEE"},
                   {"type": "TextField", "textComponent": ")" + p + R"(/Text:Text", "placeholder": ")" + p +
         R"(/Hint", "caret": ")" + p + R"(/Text/Caret:Image", "characterLimit": )" + std::to_string(limit) +
         R"(, "contentType": ")" + type + R"("}],
    "children": [
      {"name": "Hint", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0]},
       "components": [{"type": "Text", "text": "hint", "fontSize": 36, "alignment": "MiddleLeft", "raycastTarget": false}]},
      {"name": "Text", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0]},
       "components": [{"type": "Text", "text": "", "fontSize": 36, "alignment": "MiddleLeft", "raycastTarget": false,
                       "horizontalOverflow": "Overflow"}],
       "children": [{"name": "Caret", "transform": {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                                                     "sizeDelta": [4, 44]},
                     "components": [{"type": "Image", "color": "#C23B2E"}], "active": false}]}]})";
}

// Input is fed by hand and each helper key runs a whole engine frame, so an edit has been handled
// by the time the next expectation reads it.
class TextFieldTest : public UiFixture {
 protected:
  /// One frame in which the keyboard or an input method sends `text`, `composition` and `key`.
  void Frame(const std::string& text, const std::string& key = "", const std::string* composition = nullptr) {
    Input::BeginFrame();
    // A null pointer feeds no composition at all, which is not the same as feeding an empty one.
    if (composition) Input::FeedComposition(*composition);
    if (!text.empty()) Input::FeedText(text);
    if (!key.empty()) {
      // Down and up fall in the same frame, so no key is still held when the next one begins.
      Input::FeedKey(key, true);
      Input::FeedKey(key, false);
    }
    Engine::Frame(1.0f / 60.0f, false);
  }
  void Key(const std::string& key) { Frame("", key); }
  // Takes canvas units from the centre, y up, and converts them to screen pixels.
  void Click(Vector2 canvas) {
    Press(Screen(canvas));
    Release(Screen(canvas));
  }
  // Reads what the Text component displays, which differs from the field's text() while a
  // composition is open.
  static std::string Shown(const std::string& field) { return Find<Text>("Canvas/" + field + "/Text")->text(); }
  // The caret is anchored to the left edge of the text box, so this x grows with the text before
  // it. The lookup is dereferenced unchecked: call it only while the field is focused and its
  // caret is active.
  static float CaretX(const std::string& field) {
    return dynamic_cast<RectTransform*>(GameObject::Find("Canvas/" + field + "/Text/Caret")->transform())->anchoredPosition().x;
  }
};

TEST_F(TextFieldTest, TypingGoesInAtTheCaretAndEditingKeysTakeWholeCharacters) {
  CanvasScene(Field("Name", 0, 0));
  host.Step(1);
  auto* f = Find<TextField>("Canvas/Name");
  std::vector<std::string> changes;
  // Records each notification for the check at the end: six edits give six entries, text typed in
  // one frame counts once, and Left, Home and End add none.
  f->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
  EXPECT_FALSE(f->isFocused());
  EXPECT_TRUE(GameObject::Find("Canvas/Name/Hint") != nullptr) << "the placeholder shows while empty";
  Click({0, 0});
  ASSERT_TRUE(f->isFocused());
  EXPECT_TRUE(Input::textEntryOn()) << "the platform's text entry is on while a field has the keyboard";

  Frame("剑客");
  EXPECT_EQ(f->text(), "剑客");
  EXPECT_EQ(GameObject::Find("Canvas/Name/Hint"), nullptr) << "the placeholder hides";
  // Two full-width characters at size 36 advance about 72 units, so the bound of 40 lies beyond
  // one character.
  const float afterTwo = CaretX("Name");
  EXPECT_GT(afterTwo, 40.0f) << "the caret stands after two characters";
  Key("Left");
  Frame("a");
  EXPECT_EQ(f->text(), "剑a客");
  EXPECT_LT(CaretX("Name"), afterTwo) << "the caret stands before 客";
  Key("Backspace");
  EXPECT_EQ(f->text(), "剑客");
  // After the Backspace the caret stands between the two characters, where Delete would take 客.
  // Home puts it in front, so 剑 goes instead.
  Key("Home");
  Key("Delete");
  EXPECT_EQ(f->text(), "客");
  Key("End");
  Frame("\xF0\x9F\x97\xA1");  // a four-byte character
  // The text is now seven bytes, three and four, but length() counts characters.
  EXPECT_EQ(f->length(), 2);
  Key("Backspace");
  EXPECT_EQ(f->text(), "客") << "no byte of the four left behind";
  EXPECT_EQ(changes, (std::vector<std::string>{"剑客", "剑a客", "剑客", "客", "客\xF0\x9F\x97\xA1", "客"}));
}

TEST_F(TextFieldTest, MalformedBytesAndControlCharactersAreDroppedAndTheLimitCountsCharacters) {
  CanvasScene(Field("Name", 0, 0, 3) + "," + Field("Year", 0, -200, 4, "IntegerNumber"));
  host.Step(1);
  auto* name = Find<TextField>("Canvas/Name");
  struct Case {
    const char* what;
    // The literals are split before "b" because a hex escape swallows every hex digit that
    // follows, and b is one.
    std::string in, out;
  } cases[] = {
      {"a stray continuation byte", "a\x80" "b", "ab"},
      {"a cut sequence at the end", "ab\xE5\x89", "ab"},
      {"an overlong slash", "a\xC0\xAF" "b", "ab"},
      {"a surrogate", "a\xED\xA0\x80" "b", "ab"},
      {"control characters", "a\tb\x7F\n", "ab"},
      {"the limit in characters, not bytes", "墨剑客行", "墨剑客"},
      {"angle brackets as written", "<b>", "<b>"},
  };
  for (const Case& c : cases) {
    // Assigning replaces the whole text, so no case builds on the one before, and it needs no
    // focus. The limit of 3 keeps nine of the twelve bytes of 墨剑客行.
    name->set_text(c.in);
    EXPECT_EQ(name->text(), c.out) << c.what;
  }
  // The display is checked against the last case, so the angle brackets must stay at the end of
  // the table.
  host.Step(1);
  EXPECT_EQ(Shown("Name"), "<b>") << "rich text is off: typed brackets show";

  Click({0, -200});
  // The full-width digit is stored as a plain 9 and x is dropped, giving "192". Of the next three
  // digits only the 3 still fits.
  Frame("1\xEF\xBC\x99x2");  // 1, a full-width 9, x, 2
  Frame("345");
  EXPECT_EQ(Find<TextField>("Canvas/Year")->text(), "1923") << "digits only, four at most";
}

TEST_F(TextFieldTest, AnInputMethodComposesAtTheCaretAndOwnsTheEditingKeysUntilItCommits) {
  CanvasScene(Field("Name", 0, 0));
  host.Step(1);
  auto* f = Find<TextField>("Canvas/Name");
  Click({0, 0});
  Frame("ab");
  // Puts the caret between a and b, so that text placed at the caret can be told from text added
  // at the end.
  Key("Left");
  const std::string composing = "mo";
  Frame("", "", &composing);
  EXPECT_EQ(Shown("Name"), "amob") << "shown at the caret";
  EXPECT_EQ(f->text(), "ab") << "not the field's text until committed";
  // The composition is fed again with each key, so it is still open when Backspace and Return
  // arrive.
  Frame("", "Backspace", &composing);
  Frame("", "Return", &composing);
  EXPECT_EQ(f->text(), "ab") << "Backspace edits the composition, not the field";
  // A commit arrives as ordinary text with no composition beside it. It lands between a and b, so
  // composing has not moved the caret.
  Frame("墨");
  EXPECT_EQ(f->text(), "a墨b");
  EXPECT_EQ(Input::compositionString(), "");
  EXPECT_EQ(Shown("Name"), "a墨b");
}

TEST_F(TextFieldTest, ReturnSubmitsTabHandsOnOneFieldAndEscapeOrAPressElsewhereLetsGo) {
  CanvasScene(Field("A", 0, 200) + "," + Field("B", 0, 0) + "," + Field("C", 0, -200));
  host.Step(1);
  auto* a = Find<TextField>("Canvas/A");
  auto* b = Find<TextField>("Canvas/B");
  auto* c = Find<TextField>("Canvas/C");
  std::vector<std::string> submitted;
  a->onSubmit.AddListener([&](std::string s) { submitted.push_back(s); });
  Click({0, 200});
  Frame("x");
  Key("Return");
  EXPECT_EQ(submitted, std::vector<std::string>{"x"});
  // The frame that focuses B still carries this Tab; if B took it as well, the keyboard would end
  // up at C.
  Key("Tab");
  EXPECT_TRUE(b->isFocused()) << "the next field, not the one after it";
  Frame("y");
  EXPECT_EQ(b->text(), "y");
  // Two separate frames, one field each: B to C, then C round to A.
  Key("Tab");
  Key("Tab");
  EXPECT_TRUE(a->isFocused()) << "round to the first";
  Key("Escape");
  EXPECT_EQ(TextField::focused(), nullptr);
  EXPECT_FALSE(Input::textEntryOn());
  Click({0, -200});
  EXPECT_TRUE(c->isFocused());
  // The fields reach 300 units to either side and 240 up, so this point misses them all.
  Click({500, 400});  // the canvas's empty corner
  EXPECT_EQ(TextField::focused(), nullptr);
  Frame("z");
  EXPECT_EQ(c->text(), "") << "nothing typed into a field without the keyboard";
}

// While a field has the keyboard the keys are its own: the arrows move its caret, not the menu's focus,
// and Return submits it instead of pressing the focused button.
TEST_F(TextFieldTest, TheKeysOfAFieldThatHasTheKeyboardDoNotMoveOrPressTheMenusFocus) {
  CanvasScene(Field("Name", 0, 200) + R"(,
    {"name": "Ok", "transform": {"type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [0, -100]},
     "components": [{"type": "Image", "color": "#444444"}, {"type": "Button"}]})");
  host.Step(1);
  int pressed = 0;
  Find<Button>("Canvas/Ok")->onClick.AddListener([&] { ++pressed; });
  std::vector<std::string> submitted;
  Find<TextField>("Canvas/Name")->onSubmit.AddListener([&](std::string t) { submitted.push_back(t); });
  Click({0, 200});
  Frame("ab");
  // From the end of "ab" the caret goes to before b, back to the end, and before b again, so the c
  // lands in the middle.
  for (const char* k : {"Left", "Right", "Left"}) Key(k);
  Frame("c");
  EXPECT_EQ(Find<TextField>("Canvas/Name")->text(), "acb") << "the arrows moved the caret";
  Key("Down");  // the button lies below the field
  EXPECT_EQ(Navigator::focused(), nullptr) << "the menu's focus stayed where it was";
  EXPECT_FALSE(Navigator::focusShown());
  Key("Return");
  EXPECT_EQ(submitted, std::vector<std::string>{"acb"});
  EXPECT_EQ(pressed, 0) << "Return was the field's";
}

}  // namespace
