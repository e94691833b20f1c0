/*
 * Asks the player for a nickname or a birth date and hands the reply to a coroutine that awaits
 * it. Each question has its own completion source, which exists only while the question is open; a
 * submit or cancel handler takes it out and completes it. A value means an accepted entry, an
 * empty optional means the player backed out. Submitting leaves the screen up, so the asker can
 * show a message there or call HideAll.
 */
#include "online/SignInPanel.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "online/Compliance.h"

using engine::GameObject;
using engine::ui::Text;
using engine::ui::TextField;

namespace {

void Show(const engine::Ref<GameObject>& screen, bool on) {
  if (GameObject* g = screen.get()) g->SetActive(on);
}

void Say(const engine::Ref<Text>& line, const std::string& s) {
  if (Text* t = line.get()) t->set_text(s);
}

// A field that is not set reads as empty, so it is refused like one left blank.
std::string Typed(const engine::Ref<TextField>& f) { return f.get() ? f->text() : ""; }

/// `s` without blanks at either end (ASCII blanks and the ideographic space).
std::string Trimmed(const std::string& s) {
  // Works on the bytes from a up to b. The ideographic space takes three bytes, hence the length
  // test before each comparison: one blank, one such space, "Li" and a blank give a = 4 and b = 6.
  // Text of blanks alone ends with a equal to b, an empty string.
  size_t a = 0, b = s.size();
  for (;;) {
    if (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    else if (b - a >= 3 && s.compare(a, 3, "\xE3\x80\x80") == 0) a += 3;
    else break;
  }
  for (;;) {
    if (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    else if (b - a >= 3 && s.compare(b - 3, 3, "\xE3\x80\x80") == 0) b -= 3;
    else break;
  }
  return s.substr(a, b - a);
}

// Reads one to four digits and nothing else, so the number stays at or below 9999 and cannot
// overflow. "07" gives 7; signs, blanks and empty text fail.
bool Whole(const std::string& s, int& out) {
  if (s.empty() || s.size() > 4) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

engine::TaskOf<std::optional<std::string>> SignInPanel::AskNickname(std::string nickname) {
  // Opens the question; until this is set, the submit and cancel handlers do nothing.
  signIn_.emplace();
  auto task = signIn_->task();
  Show(realNameScreen, false);
  Show(signInScreen, true);
  Say(signInMessage, "");
  if (TextField* f = nicknameField.get()) {
    f->set_text(nickname);
    f->ActivateInputField();
  }
  co_return co_await task;
}

engine::TaskOf<std::optional<std::string>> SignInPanel::AskBirthDate() {
  realName_.emplace();
  auto task = realName_->task();
  Show(signInScreen, false);
  Show(realNameScreen, true);
  Say(realNameMessage, "");
  if (TextField* f = yearField.get()) f->ActivateInputField();
  co_return co_await task;
}

void SignInPanel::ShowSignInMessage(const std::string& message) { Say(signInMessage, message); }
void SignInPanel::ShowRealNameMessage(const std::string& message) { Say(realNameMessage, message); }

void SignInPanel::HideAll() {
  Show(signInScreen, false);
  Show(realNameScreen, false);
}

void SignInPanel::SubmitSignIn() {
  if (!signIn_) return;
  const std::string nickname = Trimmed(Typed(nicknameField));
  if (nickname.empty()) {
    Say(signInMessage, "请填写昵称");
    return;
  }
  Say(signInMessage, "正在登录…");
  auto done = std::move(*signIn_);
  // Closed before it is completed, so a second press finds no open question, and a new question
  // asked by the awaiting code is not wiped out here.
  signIn_.reset();
  done.TrySetResult(std::optional<std::string>(nickname));
}

void SignInPanel::CancelSignIn() {
  if (!signIn_) return;
  auto done = std::move(*signIn_);
  signIn_.reset();
  Show(signInScreen, false);
  done.TrySetResult(std::optional<std::string>());
}

// Returns the date as YYYY-MM-DD, or "" with the reason in `why`.
std::string SignInPanel::BirthDate(const std::string& year, const std::string& month, const std::string& day,
                                   const std::string& today, std::string& why) {
  int y = 0, m = 0, d = 0;
  if (!Whole(year, y) || !Whole(month, m) || !Whole(day, d)) {
    why = "请填写完整的出生日期";
    return "";
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // A month outside 1 to 12 gives 0 days, and the test also keeps the table index in range.
  // February 2024 gives 28 + 1 = 29, while 1900 is no leap year and gives 28.
  const int monthDays = m >= 1 && m <= 12 ? kDays[m - 1] + (m == 2 && leap ? 1 : 0) : 0;
  char buf[48];  // room for any three ints, though only a checked date is kept
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  // With zero-padded parts, comparing text is comparing dates, provided `today` has the same form.
  // Today itself passes, and 2023-02-29 is refused because 29 exceeds 28.
  if (year.size() != 4 || y < 1900 || monthDays == 0 || d < 1 || d > monthDays || std::string(buf) > today) {
    why = "出生日期不正确";
    return "";
  }
  return buf;
}

void SignInPanel::SubmitRealName() {
  if (!realName_) return;
  std::string why;
  // The latest date allowed is today's in China by Compliance's clock, not the device's local
  // date.
  const std::string date = BirthDate(Typed(yearField), Typed(monthField), Typed(dayField),
                                     ChinaTime::FromUtcMs(Compliance::clock()).Date(), why);
  if (date.empty()) {
    Say(realNameMessage, why);
    // The question stays open after a refused date, so the player can correct it and submit again.
    return;
  }
  Say(realNameMessage, "正在认证…");
  auto done = std::move(*realName_);
  realName_.reset();
  done.TrySetResult(std::optional<std::string>(date));
}

// Unlike a submit, closing hides the screen itself before the asker gets the empty reply.
void SignInPanel::CloseRealName() {
  if (!realName_) return;
  auto done = std::move(*realName_);
  realName_.reset();
  Show(realNameScreen, false);
  done.TrySetResult(std::optional<std::string>());
}

void SignInPanel::Reflect(engine::TypeBuilder<SignInPanel>& t) {
  t.Field("signInScreen", &SignInPanel::signInScreen)
      .Field("nicknameField", &SignInPanel::nicknameField)
      .Field("signInMessage", &SignInPanel::signInMessage)
      .Field("realNameScreen", &SignInPanel::realNameScreen)
      .Field("yearField", &SignInPanel::yearField)
      .Field("monthField", &SignInPanel::monthField)
      .Field("dayField", &SignInPanel::dayField)
      .Field("realNameMessage", &SignInPanel::realNameMessage)
      .Method("SubmitSignIn", &SignInPanel::SubmitSignIn)
      .Method("CancelSignIn", &SignInPanel::CancelSignIn)
      .Method("SubmitRealName", &SignInPanel::SubmitRealName)
      .Method("CloseRealName", &SignInPanel::CloseRealName);
}
