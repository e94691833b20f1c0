#include "online/TapTDSUserManager.h"

#include <random>

#include "engine/async/Awaitables.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "online/ServicesClient.h"
#include "online/TapLoginManager.h"
#include "services/devservices/Crypto.h"
#include "services/devservices/Settings.h"

using engine::Debug;
using nlohmann::json;

namespace {

/// The store account of this device: made once, kept in the data folder beside the kept sign-in.
json DeviceAccount() {
  const std::string path = engine::Platform::PathInDataFolder("services_account.json");
  if (json j = ServicesClient::ReadKeptJson(path); j.is_object() && j.contains("username") && j.contains("password"))
    return j;
  std::random_device rd;
  json j{{"username", "device-" + devservices::crypto::RandomHex(6)},
         {"password", devservices::crypto::RandomHex(16)},
         {"nickname", "剑客" + std::to_string(1000 + rd() % 9000)}};
  ServicesClient::WriteKept(path, j);  // written whole or not at all: a crash never costs the device its account
  return j;
}

}  // namespace

void TapTDSUserManager::Awake() {
  Singleton::Awake();
  std::random_device rd;
  objectId = std::to_string(std::uniform_int_distribution<int>(0, 999998)(rd));
  try {
    devservices::Settings settings("INKBLADE_SETTINGS");
    appId = settings.Get("INKBLADE_CLIENT_ID");
    clientToken = settings.Get("INKBLADE_CLIENT_TOKEN");
  } catch (const std::exception& e) {
    Debug::LogError(std::string("online services: ") + e.what());
  }
  serverUrl = ServicesClient::Where();
  CheckLogin();
}

engine::Task TapTDSUserManager::CheckLogin() {
  if (ServicesClient::SessionToken().empty()) {
    Login();
    co_return;
  }
  ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/session", nullptr, true);
  if (a.ok()) {
    OnlineUser user = OnlineUser::FromJson(a.body["user"]);
    OnLoginSuccess(user.objectId, user);
  } else {
    Login();
  }
}

engine::Task TapTDSUserManager::Login() {
  const json account = DeviceAccount();
  ServiceAnswer a = co_await ServicesClient::Request("POST", "/v1/signin/account", account);
  if (a.ok()) {
    ServicesClient::KeepSession(a.body.value("token", ""));
    OnlineUser user = OnlineUser::FromJson(a.body["user"]);
    Debug::Log("login success" + user.nickname.value_or(""));
    (void)user.avatar;
    OnLoginSuccess(user.objectId, user);
    co_return;
  }
  Debug::LogFormat("encounter exception:{0} message:{1}", a.status, a.message());
  if (a.status == 80002) Debug::Log("登录取消");
  co_await engine::Delay(kRetryMilliseconds, engine::DelayTime::Unscaled);
  Login();
}

engine::Task TapTDSUserManager::OnLoginSuccess(std::string id, OnlineUser user) {
  objectId = id;
  currentUser = user;
  if (TapLoginManager* login = TapLoginManager::Instance()) {
    login->LoginSuccess(id);
    if (engine::ui::Text* t = login->loginStatusTxt.get()) t->set_text("TapTap已登录");
  }
  (void)user.nickname;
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
