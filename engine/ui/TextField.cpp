/*
 * Edits a line of text held as whole code points, so the caret and the character limit count
 * characters rather than UTF-8 bytes. One field at a time owns the keyboard through g_focused;
 * gaining and losing it also switches the platform's text entry on and off. While focused, Update
 * feeds typed text and keys into Insert, Erase and the caret, and Refresh then rebuilds the shown
 * text, placeholder and caret from that state. Text still being composed by an input method is
 * only displayed, never stored in chars_.
 */
#include "engine/ui/TextField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

namespace engine::ui {

namespace {

Ref<TextField> g_focused;

/// The characters of `s`; a malformed sequence (a stray continuation byte, a cut or overlong
/// sequence, a surrogate, beyond U+10FFFF) is skipped byte by byte.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow, 0 to 3, or -1 for a byte that cannot
    // start a character.
    const int n = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
      ++i;
      continue;
    }
    char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; ok && k <= n; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives E9.
      if ((cb & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (cb & 0x3F);
    }
    // The smallest code point allowed for each length; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      // Only one byte is skipped, so a valid character right after a broken lead byte is still
      // read.
      ++i;
      continue;
    }
    out += c;
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

/// The field's rectangle on the screen (pixels, y down), for the input method's candidate window.
Rect ScreenRect(const GameObject* go) {
  auto* rt = dynamic_cast<RectTransform*>(go->transform());
  if (!rt) return {};
  Vector3 c[4];
  rt->GetWorldCorners(c);
  const Vector2 a = Canvas::WorldToScreen(c[1]), b = Canvas::WorldToScreen(c[3]);  // top-left, bottom-right
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace

TextField* TextField::focused() { return g_focused.get(); }

std::string TextField::text() const { return Encode(chars_); }

bool TextField::Accepts(char32_t& c) const {
  // Control characters are refused, line breaks and tabs among them, so pasted or assigned text
  // stays on one line.
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
  if (contentType == ContentType::IntegerNumber) {
    if (c >= 0xFF10 && c <= 0xFF19) c = U'0' + (c - 0xFF10);  // an input method's full-width digits
    return c >= U'0' && c <= U'9';
  }
  return true;
}

void TextField::set_text(std::string s) {
  const std::u32string before = chars_;
  chars_.clear();
  for (char32_t c : Decode(s)) {
    // A limit of zero or less means no limit. Refused characters do not use it up: with limit 3,
    // an integer field keeps 123 from "1a2b3".
    if (characterLimit > 0 && static_cast<int>(chars_.size()) >= characterLimit) break;
    if (Accepts(c)) chars_ += c;
  }
  // The caret is an index into chars_ and must stay within 0..length(), so it moves to the new end
  // even if the text is unchanged.
  caret_ = length();
  if (chars_ != before) Edited();
  Refresh();
}

// Inserts at the caret and announces the whole string once, however many characters it held. The
// display is left to the caller's Refresh.
void TextField::Insert(const std::string& utf8) {
  bool changed = false;
  for (char32_t c : Decode(utf8)) {
    if (characterLimit > 0 && length() >= characterLimit) break;
    if (!Accepts(c)) continue;
    chars_.insert(chars_.begin() + caret_, c);
    ++caret_;
    changed = true;
  }
  if (changed) Edited();
}

void TextField::Erase(int from, int count) {
  // Lets callers pass positions past either edge: Backspace at the start asks for -1 and Delete at
  // the end asks for length(), and neither does anything or raises the event.
  if (from < 0 || count <= 0 || from >= length()) return;
  chars_.erase(static_cast<size_t>(from), static_cast<size_t>(count));
  caret_ = from;
  Edited();
}

void TextField::Edited() { onValueChanged.Invoke(text()); }

void TextField::ActivateInputField() {
  if (!IsInteractable()) return;
  // The other field must let go first: its deactivation ends text entry, which would cut off this
  // field if it ran after the start below.
  if (TextField* other = focused(); other && other != this) other->DeactivateInputField();
  const bool was = isFocused();
  g_focused = this;
  // Pressing a field that already has the keyboard leaves its caret and text entry as they are.
  if (!was) {
    focusedAt_ = Time::unscaledTime;
    caret_ = length();
    Input::SetTextEntry(true, ScreenRect(gameObject()));
  }
  Refresh();
}

void TextField::DeactivateInputField() {
  if (!isFocused()) return;
  g_focused = nullptr;
  // An unfinished composition is dropped from the display, as it was never part of the text.
  shownComposition_.clear();
  Input::SetTextEntry(false);
  Refresh();
}

void TextField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  // Tells the next Update that this mouse press was on the field, so it does not give the keyboard
  // up again.
  pressedThisFrame_ = true;
  ActivateInputField();
}

void TextField::OnPointerClick(PointerEventData&) {}

void TextField::Awake() {
  Selectable::Awake();
  if (Text* t = textComponent.get()) {
    // Typed angle brackets must show as characters, not act as tags.
    t->set_supportRichText(false);
    set_text(t->text());
  }
  Refresh();
}

void TextField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void TextField::OnDestroy() {
  // Releases the keyboard without Refresh, so no other object is touched during destruction.
  if (isFocused()) {
    g_focused = nullptr;
    Input::SetTextEntry(false);
  }
}

// Acts at once on the press, then after kRepeatDelay, then every kRepeatSeconds while held, at
// most once per call. Adding to repeatAt_ instead of restarting from the current time keeps the
// average rate steady when frames do not line up with it.
void TextField::RepeatKey(const char* key, int direction) {
  const bool first = Input::GetKeyDown(key);
  if (!first) {
    if (!Input::GetKey(key) || Time::unscaledTime < repeatAt_) return;
    repeatAt_ += kRepeatSeconds;
  } else {
    repeatAt_ = Time::unscaledTime + kRepeatDelay;
  }
  if (direction < 0) Erase(caret_ - 1, 1);
  else Erase(caret_, 1);
}

void TextField::Update() {
  const bool pressedHere = pressedThisFrame_;
  pressedThisFrame_ = false;
  if (!isFocused()) return;
  // Tab handed the keyboard over during this frame; handling input now would see the same Tab and
  // jump one field further.
  if (handedAtFrame_ == Time::frameCount) return;
  // A press anywhere else lets the keyboard go (a press on another field has taken it already).
  if (Input::RawMouseButtonDown(0) && !pressedHere) {
    DeactivateInputField();
    return;
  }
  const std::u32string before = chars_;
  const int caretBefore = caret_;
  if (!Input::inputString().empty()) Insert(Input::inputString());
  const bool composing = !Input::compositionString().empty();
  // During a composition these keys belong to the input method, so they must not edit the stored
  // text.
  if (!composing) {
    RepeatKey("Backspace", -1);
    RepeatKey("Delete", 1);
    if (Input::GetKeyDown("Left") && caret_ > 0) --caret_;
    if (Input::GetKeyDown("Right") && caret_ < length()) ++caret_;
    if (Input::GetKeyDown("Home")) caret_ = 0;
    if (Input::GetKeyDown("End")) caret_ = length();
    if (Input::GetKeyDown("Escape")) {
      DeactivateInputField();
      return;
    }
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) {
      onSubmit.Invoke(text());
      // A submit listener may have closed the field or moved on to another.
      if (!isFocused()) return;
    }
    if (Input::GetKeyDown("Tab")) {
      // the next field of the canvas in the hierarchy's order (the first after the last)
      Canvas* canvas = GetComponentInParent<Canvas>();
      if (canvas) {
        const std::vector<TextField*> fields = canvas->rootCanvas()->GetComponentsInChildren<TextField>();
        for (size_t i = 0; i < fields.size(); ++i)
          if (fields[i] == this) {
            // Starting at 1 leaves this field out, and the remainder wraps round: from index 2 of
            // 3 the first candidate is 0. Fields that cannot react are passed over.
            for (size_t k = 1; k < fields.size(); ++k) {
              TextField* next = fields[(i + k) % fields.size()];
              if (next->IsInteractable()) {
                next->ActivateInputField();
                next->handedAtFrame_ = Time::frameCount;  // this frame's keys were this field's
                return;
              }
            }
          }
      }
    }
  }
  // The caret holds still while the player types or moves it, and blinks again from there.
  if (chars_ != before || caret_ != caretBefore || shownComposition_ != Input::compositionString())
    focusedAt_ = Time::unscaledTime;
  // Updated only after the comparison above, which needs the previous frame's composition.
  shownComposition_ = Input::compositionString();
  Refresh();
}

void TextField::Refresh() {
  Text* t = textComponent.get();
  const bool focusedNow = isFocused();
  const std::u32string composition = focusedNow ? Decode(shownComposition_) : std::u32string();
  std::u32string shown = chars_;
  // The composition appears at the caret without entering chars_; the placeholder therefore hides
  // as soon as composing starts.
  shown.insert(static_cast<size_t>(caret_), composition);
  if (t) t->set_text(Encode(shown));
  if (GameObject* p = placeholder.get()) p->SetActive(shown.empty());
  Graphic* c = caret.get();
  if (!c) return;
  // The caret shows during the first half of each period, so resetting focusedAt_ makes it visible
  // at once.
  const bool blinkOn = std::fmod(Time::unscaledTime - focusedAt_, kBlinkSeconds) < kBlinkSeconds * 0.5f;
  c->gameObject()->SetActive(focusedNow && blinkOn);
  if (!focusedNow || !t) return;
  // The caret's place: the width of the text before it, from the text's left edge as aligned.
  auto* trt = dynamic_cast<RectTransform*>(t->gameObject()->transform());
  auto* crt = dynamic_cast<RectTransform*>(c->gameObject()->transform());
  if (!trt || !crt) return;
  const Rect box = trt->rect();
  const TextGenerationSettings s = t->GetGenerationSettings({box.width, box.height});
  // A separate generator measures, so the layout the text is drawn from stays untouched.
  TextGenerator measure;
  // Includes the composition, which puts the caret behind it.
  const float before = measure.GetPreferredWidth(Encode(shown.substr(0, static_cast<size_t>(caret_) + composition.size())), s);
  const float all = measure.GetPreferredWidth(Encode(shown), s);
  float left = 0;
  switch (t->alignment()) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    // In a box 200 wide, text 80 wide starts at 60 when centred and at 120 when right-aligned;
    // with 30 before the caret, the centred caret lands at 90.
    case TextAnchor::LowerCenter: left = (box.width - all) * 0.5f; break;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: left = box.width - all; break;
    default: break;
  }
  crt->set_anchoredPosition({left + before, crt->anchoredPosition().y});
}

void TextField::Reflect(TypeBuilder<TextField>& t) {
  t.Base<Selectable>()
      .Field("textComponent", &TextField::textComponent)
      .Field("placeholder", &TextField::placeholder)
      .Field("caret", &TextField::caret)
      .Field("characterLimit", &TextField::characterLimit)
      .Field("contentType", &TextField::contentType)
      .Field("onValueChanged", &TextField::onValueChanged)
      .Field("onSubmit", &TextField::onSubmit)
      .Property("text", &TextField::text, &TextField::set_text)
      .Method("ActivateInputField", &TextField::ActivateInputField)
      .Method("DeactivateInputField", &TextField::DeactivateInputField);
}

}  // namespace engine::ui
