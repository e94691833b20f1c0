// The analytics: the sign-in's events with their properties, queued on disk and sent in batches that the
// service keeps once, whether an answer was lost or the service was away, against the embedded services
// and a server on SQLite and on Redis.
#include "tests/game/online/OnlineFixture.h"

#include <set>

#include "online/AnalyticsQueue.h"
#include "online/AnalyticsSender.h"
#include "online/OnlineEvents.h"
#include "online/TapLoginManager.h"

namespace online_test {
namespace {

std::string SignInScene() {
  json text = {{"type", "Text"}, {"text", ""}, {"fontSize", 30}, {"font", "ui"}};
  auto rect = json{{"type", "RectTransform"}, {"sizeDelta", {400, 40}}};
  json canvas{{"name", "Canvas"}, {"transform", rect}, {"components", {{{"type", "Canvas"}}}},
              {"children",
               {{{"name", "login status"}, {"transform", rect}, {"components", {text}}},
                {{"name", "antiaddiction"}, {"transform", rect}, {"components", {text}}}}}};
  return json{{"objects",
               {canvas,
                {{"name", "TapLogin"}, {"components", {{{"type", "TapLoginManager"}}}}},
                {{"name", "TapTDS"}, {"components", {{{"type", "TapTDSUserManager"}}}}}}}}
      .dump();
}

class Analytics : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    AnalyticsSender::Close();
    OnlineEvents::queue().clear();
    OnlineEvents::user.clear();
  }
  void TearDown() override {
    AnalyticsSender::Close();
    OnlineFixture::TearDown();
  }
  /// Steps (a second of real time a second of game time) until the queue on disk is empty.
  bool Drained(float seconds = 5) {
    return host.StepUntil([] { return AnalyticsSender::queue() && AnalyticsSender::queue()->Count() == 0 && !AnalyticsSender::sending(); },
                          static_cast<int>(seconds * 60));
  }
  /// What the service keeps, in arrival order.
  json Kept() {
    ServiceAnswer a = ServicesClient::RequestNow("GET", "/v1/analytics/events?limit=1000");
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body["events"];
  }
};

INSTANTIATE_TEST_SUITE_P(Stores, Analytics,
                         testing::Values(Backend::InProcess, Backend::SqliteServer, Backend::RedisServer), BackendName);

TEST_P(Analytics, EverySignInSendsUserLoginWithTheVersionAndSigningOutClearsTheUser) {
  host.SceneFromText(SignInScene());
  SignIn();
  ASSERT_TRUE(Drained());
  const std::string id = TapTDSUserManager::Instance()->objectId;
  json kept = Kept();
  ASSERT_EQ(kept.size(), 2u) << kept;
  EXPECT_EQ(kept[0]["name"], "user_login");
  EXPECT_EQ(kept[0]["properties"], json({{"app_version", TapLoginManager::AppVersion()}}));
  EXPECT_EQ(kept[0]["user"], id);
  EXPECT_EQ(kept[1]["name"], "#anti_addiction");
  EXPECT_EQ(kept[1]["properties"]["#user_id"], id);
  EXPECT_EQ(kept[1]["user"], id);
  // A second scene start signs in again silently: another "user_login" for the same user.
  host.SceneFromText(SignInScene());
  SignIn();
  ASSERT_TRUE(Drained());
  kept = Kept();
  ASSERT_EQ(kept.size(), 4u) << kept;
  EXPECT_EQ(kept[2]["name"], "user_login");
  EXPECT_EQ(kept[2]["user"], id);
  // Signed out, the analytics user is cleared: a later event carries none.
  TapLoginManager::Instance()->Logout();
  EXPECT_EQ(OnlineEvents::user, "");
  OnlineEvents::Track("ad_click", json::object());
  ASSERT_TRUE(Drained());
  kept = Kept();
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[4]["name"], "ad_click");
  EXPECT_EQ(kept[4]["user"], "");
}

TEST_P(Analytics, ABatchWhoseAnswerWasLostIsSentAgainAndKeptOnce) {
  AnalyticsSender::Init("client", "taptap", "1.0.0");
  OnlineEvents::Track("ad_click", json::object());
  OnlineEvents::Track("ad_click", json::object());
  // The batch went out and the service kept it, but the game was killed before it heard the answer:
  // the queue still holds the batch, under the same id.
  const AnalyticsQueue::Batch b = AnalyticsSender::queue()->NextBatch(AnalyticsSender::kBatch);
  ASSERT_EQ(b.events.size(), 2u);
  json events = json::array();
  for (const auto& e : b.events) events.push_back({{"id", e.id}, {"name", e.name}, {"timeMs", e.timeMs}});
  ASSERT_EQ(ServicesClient::RequestNow("POST", "/v1/analytics/batches", json{{"batchId", b.id}, {"events", events}}).status, 200);
  ASSERT_EQ(Kept().size(), 2u);
  // The next launch offers the same batch again; the service recognises it, and the queue lets it go.
  AnalyticsSender::Close();
  AnalyticsSender::Init("client", "taptap", "1.0.0");
  EXPECT_EQ(AnalyticsSender::queue()->Count(), 2);
  ASSERT_TRUE(Drained());
  EXPECT_EQ(Kept().size(), 2u);
  EXPECT_EQ(AnalyticsSender::batchesSent(), 1);
}

TEST_P(Analytics, EventsWaitOnDiskWhileTheServiceIsAwayAndArriveOnceItAnswers) {
  // Nothing listens on the services' address: every sending fails.
  const int away = services_test::FreePort();
  ServicesClient::Configure("http://127.0.0.1:" + std::to_string(away));
  ServicesClient::SetWaitForReplies(true);
  AnalyticsSender::Init("client", "taptap", "1.0.0");
  for (int i = 0; i < 45; ++i) OnlineEvents::Track("ad_click", json::object());  // more than one batch
  host.Step(3);
  EXPECT_TRUE(host.log().Contains("analytics: sending failed (unreachable)"));
  EXPECT_EQ(AnalyticsSender::queue()->Count(), 45);
  // The retries wait 1 s, then 2 s, 4 s...: within half a second nothing more goes out.
  const size_t warnings = host.log().Count(engine::LogLevel::Warning);
  host.Step(30);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Warning), warnings);
  // The service is back (the test's own): both batches go, each event once.
  if (GetParam() == Backend::InProcess)
    ServicesClient::Configure("");
  else
    ServicesClient::Configure("http://127.0.0.1:" + std::to_string(server->port()));
  ServicesClient::SetWaitForReplies(true);
  ASSERT_TRUE(Drained(10));
  const json kept = Kept();
  EXPECT_EQ(kept.size(), 45u);
  std::set<std::string> ids;
  for (const json& e : kept) ids.insert(e["id"].get<std::string>());
  EXPECT_EQ(ids.size(), 45u);
  EXPECT_EQ(AnalyticsSender::batchesSent(), 2);
}

}  // namespace
}  // namespace online_test
