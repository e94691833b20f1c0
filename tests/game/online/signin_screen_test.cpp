// The start screen's own sign-in, real-name screen and blocking panel, loaded from the game's content and
// driven by input scripts (taps on the screens' controls, text typed into their fields) on a held clock in
// China's time, against the embedded services: a first launch, an adult released, a minor on a Thursday
// evening blocked, the real-name window closed, every code's message on the real panel, and the time
// played today read from the data folder (a malformed file refused and written afresh).
#include "tests/game/online/ChinaTime.h"
#include "tests/game/online/OnlineFixture.h"

#include <ctime>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "online/Compliance.h"
#include "online/PlayTimeToday.h"
#include "online/SignInPanel.h"
#include "online/TapLoginManager.h"

namespace online_test {
namespace {

using engine::GameObject;
using engine::ui::Text;

constexpr const char* kSignIn = "/MainCanvas/SignInPanel";
constexpr const char* kRealName = "/MainCanvas/RealNamePanel";
constexpr const char* kBlock = "/MainCanvas/AntiAddictionPanel";


/// The script of a player who fills the sign-in screen with `nickname` and the real-name screen with a
/// birth date, then presses `finish` of the real-name screen ("Confirm" or "Close"), from `t` seconds on.
std::string SignUp(const std::string& nickname, const std::string& y, const std::string& m, const std::string& d,
                   const std::string& finish = "Confirm") {
  return "0.1 tap /MainCanvas/SignInPanel/Fields/Nickname\n"
         "0.2 type \"" + nickname + "\"\n"
         "0.3 tap /MainCanvas/SignInPanel/Confirm\n"
         "0.6 tap /MainCanvas/RealNamePanel/Row/Year\n"
         "0.7 type " + y + "\n"
         "0.8 key Tab\n"
         "0.9 type " + m + "\n"
         "1.0 tap /MainCanvas/RealNamePanel/Row/Day\n"
         "1.1 type " + d + "\n"
         "1.3 tap /MainCanvas/RealNamePanel/" + finish + "\n";
}

class SignInScreen : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    saved = Compliance::clock;
    engine::SceneManager::Initialise();
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    Compliance::clock = saved;
    OnlineFixture::TearDown();
  }
  /// The clock reads `start` now and runs on with the game's unscaled time.
  void HoldClockAt(int64_t start) {
    const double t0 = engine::Time::unscaledTime;
    Compliance::clock = [start, t0] { return start + static_cast<int64_t>((engine::Time::unscaledTime - t0) * 1000); };
  }
  void Launch() {
    engine::SceneManager::LoadScene("Start");
    host.Step(2);
  }
  /// Plays `script` on the loaded screen for `seconds`, a frame at a time as the game's loop would.
  void Play(const std::string& script, float seconds) {
    std::vector<engine::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(engine::Application::ParseScript("signin.txt", script, events, error)) << error;
    engine::ScriptPlayer player("signin.txt", events);
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
      engine::Input::BeginFrame();
      ASSERT_TRUE(player.Advance(static_cast<float>(i + 1) * dt, error)) << error;
      engine::Engine::Frame(dt, false);
    }
  }
  static bool Shown(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    return g && g->activeInHierarchy();
  }
  static std::string TextOf(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    return g && g->GetComponent<Text>() ? g->GetComponent<Text>()->text() : "(none)";
  }
  static std::string Field(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    return g && g->GetComponent<engine::ui::TextField>() ? g->GetComponent<engine::ui::TextField>()->text() : "(none)";
  }
  std::function<int64_t()> saved;
};

INSTANTIATE_TEST_SUITE_P(Stores, SignInScreen, testing::Values(Backend::InProcess), BackendName);

TEST_P(SignInScreen, AFirstLaunchAsksForANicknameAndCancellingAsksAgain) {
  HoldClockAt(ChinaMs(2026, 12, 24, 10, 0, 0));
  Launch();
  EXPECT_TRUE(Shown(kSignIn)) << "no account on this device";
  EXPECT_FALSE(Shown(kRealName));
  EXPECT_FALSE(Shown(kBlock));
  // An empty nickname keeps the screen up with why; cancelling logs it and shows the screen again.
  Play("0.1 tap /MainCanvas/SignInPanel/Confirm\n", 0.3f);
  EXPECT_TRUE(Shown(kSignIn));
  EXPECT_EQ(TextOf(std::string(kSignIn) + "/Message"), "请填写昵称");
  Play("0.1 tap /MainCanvas/SignInPanel/Cancel\n", 0.3f);
  EXPECT_TRUE(host.log().Contains("encounter exception:80002"));
  EXPECT_TRUE(host.log().Contains("登录取消"));
  EXPECT_TRUE(Shown(kSignIn)) << "asked again";
  EXPECT_FALSE(TapTDSUserManager::Instance()->currentUser.has_value());
  EXPECT_FALSE(std::filesystem::exists(data / "services_account.json")) << "no account kept before a sign-in";
}

TEST_P(SignInScreen, AnAdultWhoSignsUpPlaysFreelyAndTheNextLaunchSignsInSilently) {
  HoldClockAt(ChinaMs(2026, 12, 24, 3, 0, 0));  // a Thursday night: no hour a minor could play
  Launch();
  Play(SignUp("墨<客> 剑", "1990", "5", "17"), 1.8f);
  EXPECT_FALSE(Shown(kSignIn));
  EXPECT_FALSE(Shown(kRealName));
  EXPECT_FALSE(Shown(kBlock)) << "released";
  EXPECT_EQ(TextOf("/MainCanvas/antiaddiction"), "防沉迷已开启");
  EXPECT_EQ(TextOf("/MainCanvas/login status"), "TapTap已登录");
  TapTDSUserManager* users = TapTDSUserManager::Instance();
  ASSERT_TRUE(users->currentUser.has_value());
  EXPECT_EQ(users->currentUser->ageBand, "adult") << "1990, Tab, 5, 17: the month took the 5";
  EXPECT_EQ(users->currentUser->nickname.value_or(""), "墨<客> 剑") << "typed as written, angle brackets and all";
  EXPECT_TRUE(host.log().Contains("login success墨<客> 剑"));
  const std::string id = users->objectId;
  ServiceAnswer u = ServicesClient::RequestNow("GET", "/v1/users/" + id);
  EXPECT_EQ(u.body.value("nickname", ""), "墨<客> 剑");

  // Another launch on the same data folder: the kept sign-in, no screen.
  engine::SceneManager::UnloadAll();
  Launch();
  ASSERT_TRUE(host.StepUntil([] { return TapTDSUserManager::Instance() && TapTDSUserManager::Instance()->currentUser; }, 30));
  host.Step(2);
  EXPECT_FALSE(Shown(kSignIn));
  EXPECT_FALSE(Shown(kRealName));
  EXPECT_FALSE(Shown(kBlock));
  EXPECT_EQ(TapTDSUserManager::Instance()->objectId, id);
  EXPECT_EQ(TextOf("/MainCanvas/antiaddiction"), "防沉迷已开启");
}

TEST_P(SignInScreen, AMinorOnAThursdayEveningIsBlockedWithTheCurfewMessage) {
  HoldClockAt(ChinaMs(2026, 12, 24, 20, 30, 0));
  Launch();
  Play(SignUp("少年", "2012", "6", "1"), 1.8f);
  EXPECT_FALSE(Shown(kRealName));
  EXPECT_TRUE(Shown(kBlock));
  EXPECT_EQ(TextOf(std::string(kBlock) + "/Message"), "用户当前无法进行游戏");
  EXPECT_EQ(TextOf("/MainCanvas/antiaddiction"), "防沉迷开启失败");
  EXPECT_EQ(TapTDSUserManager::Instance()->currentUser->ageBand, "minor");
  EXPECT_TRUE(host.log().Contains("code: 1030 error Message:"));
  // The panel takes every press: the level circle under it does not open the level strip.
  Play("0.1 tap /MainCanvas/Enter\n", 0.5f);
  EXPECT_FALSE(Shown("/MainCanvas/LevelPanel"));
}

TEST_P(SignInScreen, ClosingTheRealNameWindowAnswers9002AndADateThatDoesNotHoldIsRefused) {
  HoldClockAt(ChinaMs(2026, 12, 25, 20, 30, 0));
  Launch();
  // A date that is not a day keeps the window up with why; a date to come is refused too.
  Play(SignUp("过客", "2001", "2", "30"), 1.6f);
  EXPECT_TRUE(Shown(kRealName));
  EXPECT_EQ(TextOf(std::string(kRealName) + "/Message"), "出生日期不正确");
  Play("0.1 tap /MainCanvas/RealNamePanel/Row/Year\n0.2 key Backspace\n0.3 key Backspace\n0.4 type 30\n"
       "0.5 tap /MainCanvas/RealNamePanel/Row/Day\n0.6 key Backspace\n0.7 type 1\n"
       "0.8 tap /MainCanvas/RealNamePanel/Confirm\n", 1.0f);
  EXPECT_EQ(Field(std::string(kRealName) + "/Row/Year"), "2030");
  EXPECT_EQ(Field(std::string(kRealName) + "/Row/Day"), "31") << "Backspace took the 0 back, a 1 went in";
  EXPECT_TRUE(Shown(kRealName));
  EXPECT_EQ(TextOf(std::string(kRealName) + "/Message"), "出生日期不正确");
  EXPECT_FALSE(Shown(kBlock)) << "nothing answered while the window is up";
  Play("0.1 tap /MainCanvas/RealNamePanel/Close\n", 0.4f);
  EXPECT_FALSE(Shown(kRealName));
  EXPECT_TRUE(Shown(kBlock));
  EXPECT_EQ(TextOf(std::string(kBlock) + "/Message"), "实名过程中点击了关闭实名窗口");
  EXPECT_EQ(TextOf("/MainCanvas/antiaddiction"), "防沉迷开启失败");
  EXPECT_TRUE(host.log().Contains("code: 9002 error Message:"));
  EXPECT_EQ(TapTDSUserManager::Instance()->currentUser->ageBand, "unverified");
}

TEST_P(SignInScreen, EveryCodeShowsItsMessageOnTheStartScreensPanel) {
  HoldClockAt(ChinaMs(2026, 12, 24, 10, 0, 0));
  Launch();
  Play(SignUp("试剑", "1985", "10", "9"), 1.8f);
  ASSERT_FALSE(Shown(kBlock));
  struct Case {
    int code;
    const char* panel;  // null: hidden
  } cases[] = {{1000, "用户登出"}, {1030, "用户当前无法进行游戏"}, {1050, "时长限制"},
               {9002, "实名过程中点击了关闭实名窗口"}, {4242, "登录失败"}, {500, nullptr}, {1001, "切换账号"}};
  for (const Case& c : cases) {
    TapLoginManager::Instance()->OnComplianceResult(c.code, "m");
    EXPECT_EQ(Shown(kBlock), c.panel != nullptr) << c.code;
    if (c.panel) {
      EXPECT_EQ(TextOf(std::string(kBlock) + "/Message"), c.panel) << c.code;
    }
    EXPECT_EQ(TextOf("/MainCanvas/antiaddiction"), c.panel ? "防沉迷开启失败" : "防沉迷已开启") << c.code;
  }
}

TEST_P(SignInScreen, TheTimePlayedTodayComesFromTheDataFolderAndAMalformedFileIsWrittenAfresh) {
  struct Case {
    const char* what;
    const char* file;  // the kept file before the launch (null: none)
    int code;          // a minor's answer at Friday 20:10
    double seconds;    // the count the launch starts from
  } cases[] = {
      {"50 minutes today", R"({"date": "2026-12-25", "seconds": 3000})", 500, 3000},
      {"the whole hour today", R"({"date": "2026-12-25", "seconds": 3600})", 1050, 3600},
      {"an hour yesterday", R"({"date": "2026-12-24", "seconds": 3600})", 500, 0},
      {"not JSON", "{\"date\": \"2026-12-25\", \"seconds\": 36", 500, 0},
      {"negative seconds", R"({"date": "2026-12-25", "seconds": -5})", 500, 0},
      {"a date that is no date", R"({"date": "25.12.2026", "seconds": 3600})", 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case its own data folder, as another device's.
    const std::filesystem::path folder = scratch.path / ("case" + std::to_string(&c - cases));
    std::filesystem::create_directories(folder);
    engine::Platform::SetPersistentDataPath(folder.string() + "/");
    std::ofstream(folder / "playtime.json") << c.file;
    ServicesClient::ForgetSession();
    EXPECT_EQ(PlayTimeToday::Seconds("2026-12-25"), c.seconds);
    HoldClockAt(ChinaMs(2026, 12, 25, 20, 10, 0));
    Launch();
    Play(SignUp("少年", "2012", "6", "1"), 1.8f);
    EXPECT_EQ(TapLoginManager::Instance()->lastCode, c.code);
    engine::SceneManager::UnloadAll();
    const json kept = json::parse(testing_host::ReadFile((folder / "playtime.json").string()));
    EXPECT_EQ(kept.value("date", ""), "2026-12-25") << "kept as a sound file";
    EXPECT_GE(kept.value("seconds", -1.0), c.seconds);
  }
}

}  // namespace
}  // namespace online_test
