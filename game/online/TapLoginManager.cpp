#include "online/TapLoginManager.h"

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "online/Compliance.h"
#include "online/OnlineEvents.h"
#include "online/PlayTimeToday.h"
#include "online/ServicesClient.h"
#include "online/SignInPanel.h"
#include "online/TapTDSUserManager.h"
#include "services/devservices/Settings.h"

using engine::Debug;
using engine::GameObject;
using engine::ui::Text;

#ifndef INKBLADE_VERSION
#define INKBLADE_VERSION "0"
#endif

namespace {
void SetText(const engine::Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get()) text->set_text(s);
}
}  // namespace

void TapLoginManager::Awake() {
  Singleton::Awake();
  try {
    if (appId.empty()) appId = devservices::Settings("INKBLADE_SETTINGS").Get("INKBLADE_CLIENT_ID");
  } catch (const std::exception& e) {
    Debug::LogError(std::string("online services: ") + e.what());
  }
}

void TapLoginManager::LoginSuccess(std::string userid) {
  GameObject* status = GameObject::Find("login status");
  GameObject* addiction = GameObject::Find("antiaddiction");
  if (!status || !addiction || !status->GetComponent<Text>() || !addiction->GetComponent<Text>()) {
    Debug::LogError("TapLoginManager: the scene has no \"login status\" and \"antiaddiction\" texts");
    return;
  }
  loginStatusTxt = status->GetComponent<Text>();
  antiAddcitionTxt = addiction->GetComponent<Text>();
  user_id = userid;
  SetText(loginStatusTxt, "TapTap已登录");
  OnlineEvents::user = user_id;
  OnlineEvents::Track("user_login", {{"app_version", INKBLADE_VERSION}});
  if (GameObject* m = modal.get()) m->SetActive(false);
  AntiAddictionStartUp();
}

engine::Task TapLoginManager::AntiAddictionStartUp() {
  std::string id;
  if (testAntiAddiction) {
    std::random_device rd;
    id = std::to_string(std::uniform_int_distribution<int>(0, 9999998)(rd));
  } else if (TapTDSUserManager* users = TapTDSUserManager::Instance()) {
    id = users->objectId;
  }
  TapTDSUserManager* users = TapTDSUserManager::Instance();
  const bool unverified = !users || !users->currentUser || users->currentUser->ageBand == "unverified";
  if (unverified && SignInPanel::Instance()) {
    if (!askingRealName_) AskRealName();
  } else {
    RunCheck();
  }
  const ChinaTime t = ChinaTime::FromUtcMs(Compliance::clock());
  char time[24];
  std::snprintf(time, sizeof time, "%02d:%02d", t.hour, t.minute);
  char date[48];
  std::snprintf(date, sizeof date, "%d/%d/%d", t.year, t.month, t.day);
  OnlineEvents::Track("#anti_addiction", {{"#time", std::string(date) + time}, {"#user_id", user_id}});
  (void)id;
  co_return;
}

engine::Task TapLoginManager::AskRealName() {
  askingRealName_ = true;
  for (;;) {
    SignInPanel* screen = SignInPanel::Instance();
    if (!screen) break;
    std::optional<std::string> birthDate = co_await screen->AskBirthDate();
    if (!birthDate) break;  // the window was closed: the check answers 9002
    nlohmann::json body = nlohmann::json::object();
    body["birthDate"] = *birthDate;
    ServiceAnswer a = co_await ServicesClient::Request("POST", "/v1/users/me/realname", body, true);
    // Verified meanwhile elsewhere: the account as it stands now.
    if (a.status == 409) a = co_await ServicesClient::Request("GET", "/v1/session", nullptr, true);
    if (a.ok() && a.body.contains("user")) {
      if (TapTDSUserManager* users = TapTDSUserManager::Instance(); users && users->currentUser)
        users->currentUser->ageBand = OnlineUser::FromJson(a.body["user"]).ageBand;
      if (SignInPanel* s = SignInPanel::Instance()) s->HideAll();
      break;
    }
    Debug::Log("real name refused: " + std::to_string(a.status) + " " + a.message());
    if (SignInPanel* s = SignInPanel::Instance()) s->ShowRealNameMessage("认证失败：" + a.message());
  }
  askingRealName_ = false;
  RunCheck();
}

void TapLoginManager::RunCheck() {
  TapTDSUserManager* users = TapTDSUserManager::Instance();
  const std::string band = users && users->currentUser ? users->currentUser->ageBand : "unverified";
  const ChinaTime now = ChinaTime::FromUtcMs(Compliance::clock());
  PlayTimeToday::Keep();
  const double played = PlayTimeToday::Seconds(now.Date());
  const ComplianceAnswer a = Compliance::Check(band, now, Compliance::Holidays(), static_cast<int>(played / 60));
  const double wait = a.code == Compliance::kAllowed && a.secondsLeft >= 0
                          ? std::min<double>(kCheckSeconds, static_cast<double>(a.secondsLeft))
                          : kCheckSeconds;
  nextCheckAt = engine::Time::unscaledTime + wait;
  OnComplianceResult(a.code, a.code == Compliance::kAllowed ? "play allowed" : "play refused");
}

void TapLoginManager::Update() {
  if (allowed) {
    PlayTimeToday::Add(ChinaTime::FromUtcMs(Compliance::clock()).Date(), engine::Time::unscaledDeltaTime);
    unkept_ += engine::Time::unscaledDeltaTime;
    if (unkept_ >= PlayTimeToday::kKeepEverySeconds) {
      unkept_ = 0;
      PlayTimeToday::Keep();
    }
  }
  if (nextCheckAt >= 0 && engine::Time::unscaledTime >= nextCheckAt) RunCheck();
}

void TapLoginManager::OnApplicationPause(bool paused) {
  if (paused) PlayTimeToday::Keep();
  else if (nextCheckAt >= 0) RunCheck();
}

void TapLoginManager::OnApplicationQuit() {
  Singleton::OnApplicationQuit();
  PlayTimeToday::Keep();
}

void TapLoginManager::OnDestroy() { PlayTimeToday::Keep(); }

void TapLoginManager::OnComplianceResult(int code, const std::string& message) {
  allowed = code == 500;
  const bool changed = code != lastCode;
  lastCode = code;
  GameObject* m = modal.get();
  if (code == 500) {
    if (m) m->SetActive(false);
    SetText(antiAddcitionTxt, "防沉迷已开启");
  } else {
    const char* panel = code == 1000   ? "用户登出"
                        : code == 1001 ? "切换账号"
                        : code == 1030 ? "用户当前无法进行游戏"
                        : code == 1050 ? "时长限制"
                        : code == 9002 ? "实名过程中点击了关闭实名窗口"
                                       : "登录失败";
    if (m) m->SetActive(true);
    SetText(panelTxt, panel);
    SetText(antiAddcitionTxt, "防沉迷开启失败");
    if (code == 1001) {
      nextCheckAt = -1;  // the check exits
      logout();
    }
  }
  // The periodic re-checks repeat the same answer; only a change is logged.
  if (changed) Debug::LogFormat("code: {0} error Message: {1}", code, message);
}

engine::Task TapLoginManager::logout() {
  Logout();
  co_return;
}

void TapLoginManager::Logout() {
  OnlineEvents::user.clear();
  Debug::Log("登录缓存已删除，请退出游戏重进");
  SetText(loginStatusTxt, "未登录");
}

void TapLoginManager::Reflect(engine::TypeBuilder<TapLoginManager>& t) {
  t.Field("appId", &TapLoginManager::appId)
      .Field("loginStatusTxt", &TapLoginManager::loginStatusTxt)
      .Field("antiAddcitionTxt", &TapLoginManager::antiAddcitionTxt)
      .Field("modal", &TapLoginManager::modal)
      .Field("panelTxt", &TapLoginManager::panelTxt)
      .Field("testAntiAddiction", &TapLoginManager::testAntiAddiction)
      .Field("user_id", &TapLoginManager::user_id);
}
