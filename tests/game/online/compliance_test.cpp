// Play-time compliance: the rules as a table on a held clock, and the sign-in's check that releases
// or blocks play, asked again as the allowed time runs out.
#include "tests/game/online/ChinaTime.h"
#include "tests/game/online/OnlineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "online/Compliance.h"
#include "online/OnlineEvents.h"
#include "online/TapLoginManager.h"

namespace online_test {
namespace {

using engine::GameObject;
using engine::ui::Text;


// Hands band, time, holidays and minutes played straight to Compliance::Check, so no scene,
// sign-in or held clock is needed. A minor's seconds left are the smaller of the time to 21:00 and
// the rest of a 60-minute day: on Sunday at 20:30 after 50 minutes the window has 1800 s left but
// the hour only 600 s, so 600 is expected.
TEST(ComplianceRules, MinorsPlayOnlyFromEightToNineOnFridaysWeekendsAndHolidays) {
  struct Case {
    const char* what;
    const char* band;
    // A moment in UTC milliseconds, written as China's wall-clock time through ChinaMs.
    int64_t at;
    int minutesToday;
    // 500 allows play, 1030 is outside the permitted hours, 1050 is the day's hour used up, and
    // 9002 is an account without a verified age, whatever the time.
    int code;
    // -1 means no limit, as for the adult; every refusal has 0.
    int64_t secondsLeft;
  } cases[] = {
      {"adult, Thursday 03:00", "adult", ChinaMs(2026, 12, 24, 3, 0, 0), 500, 500, -1},
      {"minor, Friday 20:30", "minor", ChinaMs(2026, 12, 25, 20, 30, 0), 0, 500, 1800},
      {"minor, Friday 20:59:59", "minor", ChinaMs(2026, 12, 25, 20, 59, 59), 0, 500, 1},
      {"minor, Friday 21:00", "minor", ChinaMs(2026, 12, 25, 21, 0, 0), 0, 1030, 0},
      {"minor, Friday 19:59:59", "minor", ChinaMs(2026, 12, 25, 19, 59, 59), 0, 1030, 0},
      {"minor, Thursday 20:30", "minor", ChinaMs(2026, 12, 24, 20, 30, 0), 0, 1030, 0},
      {"minor, Saturday 20:00", "minor", ChinaMs(2026, 12, 26, 20, 0, 0), 0, 500, 3600},
      {"minor, Sunday 20:30 after 50 minutes", "minor", ChinaMs(2026, 12, 27, 20, 30, 0), 50, 500, 600},
      {"minor, Sunday 20:30 after an hour", "minor", ChinaMs(2026, 12, 27, 20, 30, 0), 60, 1050, 0},
      {"minor, National Day (a Thursday) 20:10", "minor", ChinaMs(2026, 10, 1, 20, 10, 0), 0, 500, 3000},
      {"minor, Wednesday 20:10", "minor", ChinaMs(2026, 12, 23, 20, 10, 0), 0, 1030, 0},
      {"minor, Spring Festival 2025 (a Wednesday) 20:30", "minor", ChinaMs(2025, 1, 29, 20, 30, 0), 0, 500, 1800},
      {"minor, the Wednesday after it 20:30", "minor", ChinaMs(2025, 2, 5, 20, 30, 0), 0, 1030, 0},
      {"minor, Dragon Boat 2024 (a Monday) 20:30", "minor", ChinaMs(2024, 6, 10, 20, 30, 0), 0, 500, 1800},
      {"minor, Qingming 2024 (a Thursday) 20:30", "minor", ChinaMs(2024, 4, 4, 20, 30, 0), 0, 500, 1800},
      {"minor, Mid-Autumn 2024 (a Tuesday) 20:30", "minor", ChinaMs(2024, 9, 17, 20, 30, 0), 0, 500, 1800},
      {"minor, Mid-Autumn 2025 in the National Day days off (a Monday) 20:30", "minor",
       ChinaMs(2025, 10, 6, 20, 30, 0), 0, 500, 1800},
      {"minor, 2025-10-09, a working Thursday after them", "minor", ChinaMs(2025, 10, 9, 20, 30, 0), 0, 1030, 0},
      {"unverified, Friday 20:30", "unverified", ChinaMs(2026, 12, 25, 20, 30, 0), 0, 9002, 0},
      {"unverified adult-hours", "", ChinaMs(2026, 12, 24, 10, 0, 0), 0, 9002, 0},
  };
  for (const Case& c : cases) {
    const ComplianceAnswer a = Compliance::Check(c.band, ChinaTime::FromUtcMs(c.at), Compliance::Holidays(), c.minutesToday);
    EXPECT_EQ(a.code, c.code) << c.what;
    EXPECT_EQ(a.secondsLeft, c.secondsLeft) << c.what;
  }
  const ChinaTime t = ChinaTime::FromUtcMs(ChinaMs(2026, 12, 25, 20, 59, 59));
  EXPECT_EQ(t.Date(), "2026-12-25");
  EXPECT_EQ(t.weekday, 5);
}

// The modal and panelTxt references must match the Canvas tree, and the tests read the same paths.
// Each label starts as 未登录, so any other text found later was written during the test.
std::string SignInScene() {
  json text = {{"type", "Text"}, {"text", "未登录"}, {"fontSize", 30}, {"font", "ui"}};
  auto rect = json{{"type", "RectTransform"}, {"sizeDelta", {400, 40}}};
  json canvas{{"name", "Canvas"}, {"transform", rect}, {"components", {{{"type", "Canvas"}}}},
              {"children",
               {{{"name", "login status"}, {"transform", rect}, {"components", {text}}},
                {{"name", "antiaddiction"}, {"transform", rect}, {"components", {text}}},
                {{"name", "Modal"},
                 {"transform", rect},
                 {"children", {{{"name", "Message"}, {"transform", rect}, {"components", {text}}}}}}}}};
  json scene{{"objects",
              {canvas,
               {{"name", "TapLogin"},
                {"components", {{{"type", "TapLoginManager"}, {"modal", "/Canvas/Modal"},
                                 {"panelTxt", "/Canvas/Modal/Message:Text"}}}}},
               {{"name", "TapTDS"}, {"components", {{{"type", "TapTDSUserManager"}}}}}}}};
  return scene.dump();
}

// Runs the sign-in on a clock the test controls. The clock and the event queue are static and
// outlive a test, so SetUp empties the queue and saves the clock, and TearDown puts the clock
// back.
class SignInCompliance : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    OnlineEvents::queue().clear();
    saved = Compliance::clock;
  }
  void TearDown() override {
    Compliance::clock = saved;
    OnlineFixture::TearDown();
  }
  /// The clock reads `start` at the current frame and runs on with the game's unscaled time.
  void HoldClockAt(int64_t start) {
    // t0 is captured by value, so the clock reads exactly start now and gains 1000 ms per unscaled
    // second: 60 frames after 20:59:58 it reads about 20:59:59.
    const double t0 = engine::Time::unscaledTime;
    Compliance::clock = [start, t0] { return start + static_cast<int64_t>((engine::Time::unscaledTime - t0) * 1000); };
  }
  std::string TextOf(const std::string& path) { return GameObject::Find(path)->GetComponent<Text>()->text(); }
  // False both when the modal is not found and when it is found inactive.
  bool ModalShown() { return GameObject::Find("/Canvas/Modal") && GameObject::Find("/Canvas/Modal")->activeSelf(); }
  std::function<int64_t()> saved;
};

INSTANTIATE_TEST_SUITE_P(Stores, SignInCompliance,
                         testing::Values(Backend::InProcess, Backend::SqliteServer, Backend::RedisServer), BackendName);

TEST_P(SignInCompliance, AnUnverifiedAccountIsBlockedUntilItsRealNameIsGiven) {
  // Friday 20:30 is a time when a verified minor may play, so the block can only come from the
  // missing real name.
  HoldClockAt(ChinaMs(2026, 12, 25, 20, 30, 0));
  host.SceneFromText(SignInScene());
  SignIn();
  host.Step(1);
  EXPECT_EQ(TextOf("/Canvas/login status"), "TapTap已登录");
  EXPECT_EQ(TextOf("/Canvas/antiaddiction"), "防沉迷开启失败");
  EXPECT_TRUE(ModalShown());
  EXPECT_EQ(TextOf("/Canvas/Modal/Message"), "实名过程中点击了关闭实名窗口");
  EXPECT_TRUE(host.log().Contains("code: 9002 error Message:"));
  // Stops the test before the indexing below if either event is missing; SetUp emptied the queue,
  // so positions 0 and 1 belong to this sign-in.
  ASSERT_GE(OnlineEvents::queue().size(), 2u);
  EXPECT_EQ(OnlineEvents::queue()[0].name, "user_login");
  EXPECT_EQ(OnlineEvents::queue()[1].name, "#anti_addiction");
  EXPECT_EQ(OnlineEvents::queue()[1].properties["#user_id"], TapTDSUserManager::Instance()->objectId);
  EXPECT_EQ(OnlineEvents::queue()[1].properties["#time"], "2026/12/2520:30");
}

TEST_P(SignInCompliance, AMinorPlayingAt205959OnAFridayIsBlockedAtNine) {
  // Starts two seconds before the limit. At 60 frames a second, the 1 + 60 frames stepped after
  // the check bring the clock to about 20:59:59, still allowed; 70 more make about 2.2 s, past
  // 21:00, so a new check must have run by then.
  HoldClockAt(ChinaMs(2026, 12, 25, 20, 59, 58));
  host.SceneFromText(SignInScene());
  SignIn();
  // The account's real name says a minor (the real-name answer of the service).
  ServiceAnswer v = ServicesClient::RequestNow("POST", "/v1/users/me/realname", json{{"birthDate", "2012-06-01"}}, true);
  ASSERT_EQ(v.status, 200) << v.body;
  // The request above went straight to the service, so the signed-in user's own copy of the band
  // is set here, before the check is started again.
  TapTDSUserManager::Instance()->currentUser->ageBand = v.body["user"]["ageBand"];
  TapLoginManager::Instance()->AntiAddictionStartUp();
  host.Step(1);
  EXPECT_FALSE(ModalShown());
  EXPECT_EQ(TextOf("/Canvas/antiaddiction"), "防沉迷已开启");
  // Two seconds left: the next check comes then, not 120 s later.
  host.Step(60);
  EXPECT_FALSE(ModalShown()) << "20:59:59";
  host.Step(70);
  EXPECT_TRUE(ModalShown()) << "21:00";
  EXPECT_EQ(TextOf("/Canvas/Modal/Message"), "用户当前无法进行游戏");
  EXPECT_EQ(TextOf("/Canvas/antiaddiction"), "防沉迷开启失败");
}

TEST_P(SignInCompliance, EachCodeShowsItsMessageAndASwitchOfAccountSignsOut) {
  HoldClockAt(ChinaMs(2026, 12, 25, 10, 0, 0));
  host.SceneFromText(SignInScene());
  SignIn();
  TapLoginManager* login = TapLoginManager::Instance();
  // 777 stands outside the codes of the rules table and expects the general login failure text.
  // 1001, the switch of account, comes last because the checks after the loop read the signed-out
  // state it leaves.
  struct Case {
    int code;
    bool modal;
    const char* panel;
    const char* status;
  } cases[] = {
      {500, false, nullptr, "防沉迷已开启"},      {1000, true, "用户登出", "防沉迷开启失败"},
      {1030, true, "用户当前无法进行游戏", "防沉迷开启失败"}, {1050, true, "时长限制", "防沉迷开启失败"},
      {9002, true, "实名过程中点击了关闭实名窗口", "防沉迷开启失败"}, {777, true, "登录失败", "防沉迷开启失败"},
      {1001, true, "切换账号", "防沉迷开启失败"},
  };
  for (const Case& c : cases) {
    // The code goes directly to the handler, so the held time does not decide the outcome. No
    // frame is stepped inside the loop: modal, label and log line must all change within this
    // call.
    login->OnComplianceResult(c.code, "m");
    EXPECT_EQ(ModalShown(), c.modal) << c.code;
    if (c.panel) {
      EXPECT_EQ(TextOf("/Canvas/Modal/Message"), c.panel) << c.code;
    }
    EXPECT_EQ(TextOf("/Canvas/antiaddiction"), c.status) << c.code;
    EXPECT_TRUE(host.log().Contains("code: " + std::to_string(c.code) + " error Message: m")) << c.code;
  }
  // The login label is read only after a frame has run, unlike the checks in the loop.
  host.Step(1);
  EXPECT_EQ(TextOf("/Canvas/login status"), "未登录");
  EXPECT_TRUE(host.log().Contains("登录缓存已删除，请退出游戏重进"));
  EXPECT_EQ(OnlineEvents::user, "");
}

}  // namespace
}  // namespace online_test
