/*
 * Gets the device signed in to the developer services and keeps trying until it is. Awake starts
 * CheckLogin, which resumes a stored session or falls back to Login; Login uses the kept account
 * or makes a new one, and after a failure waits and starts itself again. Both ways to success meet
 * in OnLoginSuccess, which stores the user and passes control to TapLoginManager. The account file
 * is written only after the service has accepted the account, so a refused new account is dropped
 * and the nickname is asked for again.
 */
#include "online/TapTDSUserManager.h"

#include <random>

#include "engine/async/Awaitables.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "online/AchievementManager.h"
#include "online/ServicesClient.h"
#include "online/SignInPanel.h"
#include "online/TapLoginManager.h"
#include "services/devservices/Crypto.h"
#include "services/devservices/Settings.h"

using engine::Debug;
using nlohmann::json;

namespace {

std::string AccountPath() { return engine::Platform::PathInDataFolder("services_account.json"); }

/// The store account kept on this device, or null when none is.
json KeptAccount() {
  // A file whose username or password is absent or not a string counts as no account, which leads
  // Login to make a new one.
  if (json j = ServicesClient::ReadKeptJson(AccountPath());
      j.is_object() && j.contains("username") && j.contains("password") && j["username"].is_string() &&
      j["password"].is_string())
    return j;
  return nullptr;
}

/// A new store account for this device, with `nickname`; kept once its first sign-in succeeds.
json NewAccount(const std::string& nickname) {
  return json{{"username", "device-" + devservices::crypto::RandomHex(6)},
              {"password", devservices::crypto::RandomHex(16)},
              {"nickname", nickname}};
}

}  // namespace

void TapTDSUserManager::Awake() {
  Singleton::Awake();
  std::random_device rd;
  // A placeholder from 0 to 999998 until OnLoginSuccess puts the signed-in user's id in its place.
  objectId = std::to_string(std::uniform_int_distribution<int>(0, 999998)(rd));
  try {
    devservices::Settings settings("INKBLADE_SETTINGS");
    appId = settings.Get("INKBLADE_CLIENT_ID");
    clientToken = settings.Get("INKBLADE_CLIENT_TOKEN");
  } catch (const std::exception& e) {
    Debug::LogError(std::string("online services: ") + e.what());
  }
  serverUrl = ServicesClient::Where();
  // Comes before CheckLogin, since a successful sign-in calls InitData on the same manager.
  if (AchievementManager* achievements = AchievementManager::Instance()) achievements->Register();
  CheckLogin();
}

engine::Task TapTDSUserManager::CheckLogin() {
  if (ServicesClient::SessionToken().empty()) {
    Login();
    co_return;
  }
  ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/session", nullptr, true);
  // Every answer that is not ok, whatever the cause, goes on to Login, which needs no input from
  // the player where an account is kept.
  if (a.ok()) {
    OnlineUser user = OnlineUser::FromJson(a.body["user"]);
    OnLoginSuccess(user.objectId, user);
  } else {
    Login();
  }
}

engine::Task TapTDSUserManager::Login() {
  json account = KeptAccount();
  SignInPanel* screen = SignInPanel::Instance();
  if (account.is_null()) {
    if (screen) {
      // No account on this device yet: the sign-in screen makes one with the nickname typed.
      std::optional<std::string> nickname = co_await screen->AskNickname("");
      if (!nickname) {
        Debug::LogFormat("encounter exception:{0} message:{1}", kCancelled, "the player cancelled the sign-in");
        Debug::Log("登录取消");
        // Asks again at once, without the delay used after a failed request.
        Login();
        co_return;
      }
      account = NewAccount(*nickname);
    } else {
      // A scene without the sign-in screen (a level opened directly) signs in with a device account.
      std::random_device rd;
      // The number runs from 1000 to 9999.
      account = NewAccount("剑客" + std::to_string(1000 + rd() % 9000));
    }
  }
  ServiceAnswer a = co_await ServicesClient::Request("POST", "/v1/signin/account", account);
  if (a.ok()) {
    // kept whole or not at all: a crash never costs the device its account
    ServicesClient::WriteKept(AccountPath(), account);
    ServicesClient::KeepSession(a.body.value("token", ""));
    if (SignInPanel* s = SignInPanel::Instance()) s->HideAll();
    OnlineUser user = OnlineUser::FromJson(a.body["user"]);
    Debug::Log("login success" + user.nickname.value_or(""));
    (void)user.avatar;
    OnLoginSuccess(user.objectId, user);
    co_return;
  }
  Debug::LogFormat("encounter exception:{0} message:{1}", a.status, a.message());
  if (a.status == kCancelled) Debug::Log("登录取消");
  if (SignInPanel* s = SignInPanel::Instance()) s->ShowSignInMessage("登录失败，稍后重试：" + a.message());
  // Unscaled, so a paused game clock does not hold the retry back.
  co_await engine::Delay(kRetryMilliseconds, engine::DelayTime::Unscaled);
  Login();
}

engine::Task TapTDSUserManager::OnLoginSuccess(std::string id, OnlineUser user) {
  objectId = id;
  // Must be set before LoginSuccess runs: AntiAddictionStartUp reads the age band from
  // currentUser, and would treat a missing user as unverified and ask for the birth date.
  currentUser = user;
  if (TapLoginManager* login = TapLoginManager::Instance()) {
    login->LoginSuccess(id);
    if (engine::ui::Text* t = login->loginStatusTxt.get()) t->set_text("TapTap已登录");
  }
  (void)user.nickname;
  if (AchievementManager* achievements = AchievementManager::Instance()) achievements->InitData();
  co_return;
}

engine::Task TapTDSUserManager::GuestLogin() {
  ServiceAnswer a = co_await ServicesClient::Request("POST", "/v1/signin/anonymous", json::object());
  if (!a.ok()) Debug::LogFormat("{0} : {1}", a.status, a.message());
}

engine::Task TapTDSUserManager::Logout() {
  ServicesClient::ForgetSession();
  co_await ServicesClient::Request("GET", "/v1/session", nullptr, true);
}

void TapTDSUserManager::Reflect(engine::TypeBuilder<TapTDSUserManager>& t) {
  t.Field("appId", &TapTDSUserManager::appId)
      .Field("serverUrl", &TapTDSUserManager::serverUrl)
      .Field("objectId", &TapTDSUserManager::objectId)
      .Method("GuestLogin", &TapTDSUserManager::GuestLogin)
      .Method("Logout", &TapTDSUserManager::Logout);
}
