/*
 * Turns a finished sign-in into a running play-time check, and offers screenshot sharing and a
 * store update check beside it. LoginSuccess finds the scene's texts and starts
 * AntiAddictionStartUp, which goes through AskRealName or straight to RunCheck. RunCheck gets a
 * code, schedules the next check in nextCheckAt and hands the code to OnComplianceResult, which
 * sets allowed and the panel. From then on Update counts play time while allowed is true and calls
 * RunCheck when nextCheckAt is reached. Awake must have read the store settings before
 * UpdateGameVersion or Openpage can do their work.
 */
#include "online/TapLoginManager.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "common/Link.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "menus/StartManager.h"
#include "online/AnalyticsSender.h"
#include "online/Compliance.h"
#include "online/OnlineEvents.h"
#include "online/PlayTimeToday.h"
#include "online/ServicesClient.h"
#include "online/SharePlugin.h"
#include "online/ShareToast.h"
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
    const devservices::Settings settings("INKBLADE_SETTINGS");
    if (appId.empty()) appId = settings.Get("INKBLADE_CLIENT_ID");
    storeId_ = settings.Get("INKBLADE_STORE_ID");
    storePage_ = settings.Get("INKBLADE_STORE_PAGE");
    storeLink_ = settings.Get("INKBLADE_STORE_LINK");
  } catch (const std::exception& e) {
    // A failed read leaves the settings not yet assigned as they were; start-up goes on, and the
    // store methods check their own value before use.
    Debug::LogError(std::string("online services: ") + e.what());
  }
  AnalyticsSender::Init(appId, "taptap", AppVersion());
  common::Link<common::IShareService>::Register(this, gameObject());
}

std::string TapLoginManager::AppVersion() { return INKBLADE_VERSION; }

void TapLoginManager::LoginSuccess(std::string userid) {
  GameObject* status = GameObject::Find("login status");
  GameObject* addiction = GameObject::Find("antiaddiction");
  // All four lookups must hold before anything changes: on a miss neither user_id nor the status
  // text is touched and no compliance check starts.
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
    // The real-name loop calls RunCheck itself when it ends, so a second sign-in during it must
    // neither open another loop nor check early.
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

// Loops until the service accepts a date, the player closes the window, or the panel is gone; each
// of these ways out clears askingRealName_ and runs the check. After a refusal the reason is shown
// and the next round waits for a new date.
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
  // Whole minutes, rounded down: 119 s played counts as 1 minute.
  const ComplianceAnswer a = Compliance::Check(band, now, Compliance::Holidays(), static_cast<int>(played / 60));
  // An allowed answer with 45 s left is checked again after 45 s, one with 600 s left after 120 s.
  // A negative secondsLeft does not shorten the wait, and a refusal is asked again after 120 s so
  // that play can open later.
  const double wait = a.code == Compliance::kAllowed && a.secondsLeft >= 0
                          ? std::min<double>(kCheckSeconds, static_cast<double>(a.secondsLeft))
                          : kCheckSeconds;
  // Set before the result is handled: code 1001 puts nextCheckAt back to -1, which an assignment
  // afterwards would undo. Unscaled time keeps the check due while the game clock is paused.
  nextCheckAt = engine::Time::unscaledTime + wait;
  OnComplianceResult(a.code, a.code == Compliance::kAllowed ? "play allowed" : "play refused");
}

void TapLoginManager::Update() {
  if (allowed) {
    // Seconds are filed under the China date from Compliance::clock(), the same source RunCheck
    // uses, so both agree on the day around midnight.
    PlayTimeToday::Add(ChinaTime::FromUtcMs(Compliance::clock()).Date(), engine::Time::unscaledDeltaTime);
    unkept_ += engine::Time::unscaledDeltaTime;
    if (unkept_ >= PlayTimeToday::kKeepEverySeconds) {
      unkept_ = 0;
      PlayTimeToday::Keep();
    }
  }
  // Negative means no check is scheduled: before the first one, or after code 1001.
  if (nextCheckAt >= 0 && engine::Time::unscaledTime >= nextCheckAt) RunCheck();
}

// The clock may have moved on a long way while the app was away, so resuming checks at once, but
// only while a check is scheduled.
void TapLoginManager::OnApplicationPause(bool paused) {
  if (paused) PlayTimeToday::Keep();
  else if (nextCheckAt >= 0) RunCheck();
}

void TapLoginManager::OnApplicationQuit() {
  Singleton::OnApplicationQuit();
  PlayTimeToday::Keep();
}

void TapLoginManager::OnDestroy() {
  PlayTimeToday::Keep();
  common::Link<common::IShareService>::Unregister(this);
}

void TapLoginManager::OnComplianceResult(int code, const std::string& message) {
  allowed = code == 500;
  // Compared before lastCode is overwritten; the starting value 0 makes the first answer count as
  // a change unless it is 0 itself.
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

// ---------------------------------------------------------------- store page, update check, sharing

bool TapLoginManager::IsNewerVersion(const std::string& a, const std::string& b) {
  auto parts = [](const std::string& v) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
      const size_t dot = v.find('.', from);
      out.push_back(v.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
      if (dot == std::string::npos) return out;
      from = dot + 1;
    }
  };
  // At most 9 digits, so std::stol cannot overflow even where long has 32 bits.
  auto number = [](const std::string& p) { return !p.empty() && p.size() < 10 && p.find_first_not_of("0123456789") == std::string::npos; };
  const auto pa = parts(a), pb = parts(b);
  // The first differing part decides. A missing part reads as "0", so "1.2" equals "1.2.0"; "1.10"
  // beats "1.9" because 10 > 9. If either part is not a plain number, the two compare as text.
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const std::string x = i < pa.size() ? pa[i] : "0", y = i < pb.size() ? pb[i] : "0";
    if (number(x) && number(y)) {
      if (std::stol(x) != std::stol(y)) return std::stol(x) > std::stol(y);
    } else if (x != y) {
      return x > y;
    }
  }
  return false;
}

engine::Task TapLoginManager::UpdateGameVersion() {
  // Checked before the id goes into the request's query, so only six plain digits can get there.
  if (storeId_.size() != 6 || storeId_.find_first_not_of("0123456789") != std::string::npos) {
    Debug::LogError("检查更新失败：没有设置商店编号（INKBLADE_STORE_ID，六位数字）");
    co_return;
  }
  engine::Ref<TapLoginManager> self(this);
  ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/version?storeId=" + storeId_);
  // The manager may have been destroyed during the request; its members must not be touched then.
  if (!self) co_return;
  if (!a.ok()) {
    Debug::LogError("检查更新失败：" + a.error());
    co_return;
  }
  const std::string latest = a.body.value("latestVersion", "");
  if (latest.empty() || !IsNewerVersion(latest, AppVersion())) {
    Debug::Log("已是最新版本");
    co_return;
  }
  Debug::Log("发现新版本" + latest);
  const std::string page = self->storePage_;
  StartManager* start = StartManager::Instance();
  // The notice goes on the version line before the address is checked, so a bad page setting still
  // lets the player see the new version.
  if (start && start->isPresent())
    if (engine::ui::Text* line = start->textVersion.get()) line->set_text("新版本 " + latest + "：" + page);
  // The store app is not on a desktop: the update goes through the store's web page.
  if (page.rfind("https://", 0) != 0 && page.rfind("http://", 0) != 0) {
    Debug::LogError("商店页不是网页地址（INKBLADE_STORE_PAGE），不打开");
    co_return;
  }
  engine::Platform::OpenURL(page);
}

void TapLoginManager::Openpage() {
  if (storeLink_.rfind("https://", 0) != 0 && storeLink_.rfind("http://", 0) != 0) {
    Debug::LogError("商店短链接不是网页地址（INKBLADE_STORE_LINK），不打开");
    return;
  }
  engine::Platform::OpenURL(storeLink_);
}

std::string TapLoginManager::ScreenshotName(const std::tm& t) {
  // The name's pattern writes the minute where the month would stand: dd-mm-yyyy-HH-mm-ss.
  char buf[64];
  std::snprintf(buf, sizeof buf, "kestruneScreenshot%02d-%02d-%04d-%02d-%02d-%02d.png", t.tm_mday, t.tm_min,
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

void TapLoginManager::Share() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = ScreenshotName(local);

  engine::Image shot;
  if (!engine::Renderer::ReadPixels(shot)) throw std::runtime_error("截图失败：没有可读的画面");
  const std::string folder = SharePlugin::PictureFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string path = folder + "/" + name;
  if (!shot.SavePNG(path)) throw std::runtime_error("截图失败：无法写入 " + path);
  Debug::Log("图片保存" + path);

  // The activity and the plug-in are released however the sharing ends.
  const ShareActivity activity{path, folder};
  // Locals end in reverse order: the plug-in is destroyed first, then this guard clears the
  // activity pointer, and only then does the activity itself end. Moving the guard above the
  // activity or below the plug-in would change that order.
  struct Release {
    ~Release() { SharePlugin::SetActivity(nullptr); }
  } release;
  std::unique_ptr<SharePlugin> plugin = SharePlugin::Create();
  Debug::Log(std::to_string(plugin->Add()));
  SharePlugin::SetActivity(&activity);
  const int r = plugin->Share();
  Debug::Log(std::to_string(r));
  ShareToast* toast = ShareToast::Instance();
  // The note names the picture as a person reads it: the home folder as "~".
  std::string shown = path;
  // The added "/" makes the match stop at a whole folder name: with HOME "/home/player",
  // "/home/player/Pictures/a.png" becomes "~/Pictures/a.png", while "/home/player2/a.png" is left
  // as it is.
  if (const char* home = std::getenv("HOME"); home && *home && path.rfind(std::string(home) + "/", 0) == 0) {
    const size_t n = std::strlen(home);
    shown.clear();
    shown.push_back('~');
    shown.append(path.data() + n, path.size() - n);
  }
  if (r == SharePlugin::kStoreAppMissing) {
    Debug::Log("未安装TapTap");
    Openpage();
  } else if (r == SharePlugin::kShared) {
    Debug::Log("分享成功");
    if (toast) toast->Show("截图已保存　路径已复制", shown, path);
  } else {
    Debug::Log("sdk不支持");
    if (toast) toast->Show("截图已保存", shown, path);  // kept in the pictures folder, not shared
  }
}

void TapLoginManager::ShareScore() {
  // A failed capture or save ends in the log here, so a button or a double tap never has to handle
  // Share's exception.
  try {
    Share();
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  }
}

void TapLoginManager::Reflect(engine::TypeBuilder<TapLoginManager>& t) {
  t.Field("appId", &TapLoginManager::appId)
      .Field("loginStatusTxt", &TapLoginManager::loginStatusTxt)
      .Field("antiAddcitionTxt", &TapLoginManager::antiAddcitionTxt)
      .Field("modal", &TapLoginManager::modal)
      .Field("panelTxt", &TapLoginManager::panelTxt)
      .Field("testAntiAddiction", &TapLoginManager::testAntiAddiction)
      .Field("user_id", &TapLoginManager::user_id)
      .Method("UpdateGameVersion", &TapLoginManager::UpdateGameVersion)
      .Method("Openpage", &TapLoginManager::Openpage)
      .Method("ShareScore", &TapLoginManager::ShareScore);
}
