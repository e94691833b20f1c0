#pragma once
// A one-line text field: a press gives it the keyboard (and turns on the platform's text entry, so an
// input method composes into it), typed text goes in at the caret, Backspace and Delete remove whole
// characters, Left, Right, Home and End move the caret, Return submits, Tab hands the keyboard to the
// next field of the same canvas, Escape or a press elsewhere lets it go. Text is held as Unicode
// characters, so a multi-byte character is never cut; invalid UTF-8 and control characters are dropped.
// While an input method is composing, its uncommitted text shows at the caret and the editing keys are
// the input method's.
//
// Its pieces are designer-set: `textComponent` shows the text (rich text off: typed angle brackets are
// shown as written), `placeholder` shows while the field is empty, and `caret`, a thin graphic that is a
// child of the text's object anchored at its left middle, blinks at the caret while the field has the keyboard.
#include <string>

#include "engine/ui/Event.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Text;

class TextField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber };

  /// The text, UTF-8.
  std::string text() const;
  /// Replaces the text (cleaned and cut to the character limit) and puts the caret at its end; fires
  /// onValueChanged when it changed.
  void set_text(std::string s);
  /// The text's length in characters, and the caret's place among them.
  int length() const { return static_cast<int>(chars_.size()); }
  int caretPosition() const { return caret_; }
  /// Whether this field has the keyboard.
  bool isFocused() const { return focused() == this; }
  /// Gives this field the keyboard (the one that had it lets go).
  void ActivateInputField();
  /// Lets the keyboard go (nothing when this field does not have it).
  void DeactivateInputField();
  /// The field that has the keyboard, or null.
  static TextField* focused();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<TextField>& t);

  /// Seconds of one blink of the caret (shown for the first half).
  static constexpr float kBlinkSeconds = 1.0f;
  /// A held Backspace or Delete repeats after this many seconds, then every kRepeatSeconds.
  static constexpr float kRepeatDelay = 0.5f, kRepeatSeconds = 0.05f;

  Ref<Text> textComponent;
  Ref<GameObject> placeholder;
  Ref<Graphic> caret;
  /// Most characters the field takes; 0 for no limit.
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  /// The text after every change.
  Event<std::string> onValueChanged;
  /// Return pressed in the field, with its text.
  Event<std::string> onSubmit;

 private:
  void Insert(const std::string& utf8);
  void Erase(int from, int count);
  void Edited();
  void Refresh();
  bool Accepts(char32_t& c) const;
  void RepeatKey(const char* key, int direction);

  std::u32string chars_;
  int caret_ = 0;
  bool pressedThisFrame_ = false;
  float focusedAt_ = 0;
  float repeatAt_ = 0;
  int handedAtFrame_ = -1;  // the frame Tab handed this field the keyboard
  std::string shownComposition_;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::TextField::ContentType, Standard, IntegerNumber)
