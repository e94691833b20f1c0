#pragma once
// The game's own sign-in and real-name screens on the start screen. The sign-in screen makes this
// device's store account with the nickname the player types (a first launch, or no kept sign-in); the
// real-name screen takes the birth date that stands in for real-name verification, asked when the
// signed-in account has none. Each screen answers the task that showed it: what the player entered,
// or nothing when the player cancelled the sign-in or closed the real-name window. A scene without
// this panel signs in with the device's account at once, as a scene a player never opens first.
#include <optional>
#include <string>

#include "common/Singleton.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
class TextField;
}  // namespace ui
}  // namespace engine

class SignInPanel : public common::Singleton<SignInPanel> {
 public:
  /// Shows the sign-in screen with `nickname` filled in; answers the nickname entered, or nothing when
  /// the player cancelled.
  engine::TaskOf<std::optional<std::string>> AskNickname(std::string nickname);
  /// Shows the real-name screen; answers the birth date entered ("YYYY-MM-DD"), or nothing when the
  /// player closed the window.
  engine::TaskOf<std::optional<std::string>> AskBirthDate();
  /// A line under the screen's fields (a refusal of the services); the screen stays up.
  void ShowSignInMessage(const std::string& message);
  void ShowRealNameMessage(const std::string& message);
  /// Hides both screens.
  void HideAll();

  /// The buttons: sign in with the nickname typed, cancel the sign-in, give the birth date, close the
  /// real-name window. A nickname or a date that does not hold keeps the screen up with why.
  void SubmitSignIn();
  void CancelSignIn();
  void SubmitRealName();
  void CloseRealName();

  /// Whether `year`, `month`, `day` (as typed) make a past day from 1900 on, given today ("YYYY-MM-DD");
  /// answers "YYYY-MM-DD" or "" with the player's message in `why`.
  static std::string BirthDate(const std::string& year, const std::string& month, const std::string& day,
                               const std::string& today, std::string& why);

  static void Reflect(engine::TypeBuilder<SignInPanel>& t);

  /// Most characters of a nickname.
  static constexpr int kNicknameCharacters = 12;

  // ---- fields, in declaration order ----
  engine::Ref<engine::GameObject> signInScreen;
  engine::Ref<engine::ui::TextField> nicknameField;
  engine::Ref<engine::ui::Text> signInMessage;
  engine::Ref<engine::GameObject> realNameScreen;
  engine::Ref<engine::ui::TextField> yearField;
  engine::Ref<engine::ui::TextField> monthField;
  engine::Ref<engine::ui::TextField> dayField;
  engine::Ref<engine::ui::Text> realNameMessage;

 private:
  std::optional<engine::TaskCompletionSource<std::optional<std::string>>> signIn_, realName_;
};
