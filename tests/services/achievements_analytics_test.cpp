// The achievements each player reached, the analytics batches and the update check, the same cases
// against the embedded service and a server on SQLite and on Redis.
#include "tests/services/ServicesFixture.h"

namespace services_test {
namespace {

/// The services told the game's store id and its newest version, as a deployment sets them.
class StoreServices : public ServicesFixture {
 protected:
  // Replaces the base SetUp, which would start the backend without these settings. StartBackend
  // uses one of the two arguments per backend: the lambda for the embedded service, the variables
  // for a server process. Both must carry the same values, or the cases would expect different
  // answers from different backends.
  void SetUp() override {
    StartBackend(
        [](devservices::ServiceConfig& c) {
          c.storeId = "246810";
          c.latestVersion = "1.2.0";
        },
        {{"DEVSERVICES_STORE_ID", "246810"}, {"DEVSERVICES_LATEST_VERSION", "1.2.0"}});
  }
  Answer Report(const Player& p, const json& ids) { return Call("POST", "/v1/achievements", json{{"ids", ids}}.dump(), p.auth); }
  // Reduces the listing to its ids, in the order the service gave them; a caller that compares
  // several ids sorts them first.
  json Own(const Player& p) {
    Answer a = Call("GET", "/v1/achievements/me", "", p.auth);
    EXPECT_EQ(a.status, 200) << a.body;
    json ids = json::array();
    for (const json& e : a.body["achievements"]) ids.push_back(e["id"]);
    return ids;
  }
  // The user and time are fixed, so a case varies only the id, name and properties; the id has to
  // differ wherever two events are meant to count as two.
  static json Event(const std::string& id, const std::string& name, json props = json::object()) {
    return json{{"id", id}, {"name", name}, {"user", "u1"}, {"timeMs", 1766700000000}, {"properties", props}};
  }
  // Sends no authorization header: the user travels inside each event, not in a token.
  Answer Batch(const std::string& id, const json& events) {
    return Call("POST", "/v1/analytics/batches", json{{"batchId", id}, {"events", events}}.dump());
  }
  // Each case has a store of its own, so this list holds just what the case itself sent, and
  // comparing its full size and content is sound.
  json Kept() {
    Answer a = Call("GET", "/v1/analytics/events?limit=1000");
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body["events"];
  }
};

// Runs each case below once per backend, with BackendName's text ending the test's name. The Redis
// runs need a redis-server that can be found on the PATH.
INSTANTIATE_TEST_SUITE_P(Stores, StoreServices,
                         testing::Values(Backend::InProcess, Backend::SqliteServer, Backend::RedisServer), BackendName);

TEST_P(StoreServices, KeepsEachPlayersAchievementsOnceWhateverHowOftenTheyAreReported) {
  // The second player reports no goal, so a non-empty list for b would mean that a's achievements
  // had leaked across users.
  Player a = Anonymous(), b = Anonymous();
  Answer first = Report(a, {"kill_10", "streak_2"});
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.body["added"], json({"kill_10", "streak_2"}));
  // The save's re-report at every save and load: nothing new, and a new goal among them is added.
  Answer again = Report(a, {"kill_10", "streak_2", "kill_10", "bounce_10"});
  ASSERT_EQ(again.status, 200) << again.body;
  // Four ids go in, but kill_10 and streak_2 are stored already and the second kill_10 is a
  // repeat, so one is added. The count is the player's total, 2 + 1 = 3, not the number of ids
  // sent.
  EXPECT_EQ(again.body["added"], json({"bounce_10"}));
  EXPECT_EQ(again.body["count"], 3);
  json own = Own(a);
  std::sort(own.begin(), own.end());
  EXPECT_EQ(own, json({"bounce_10", "kill_10", "streak_2"}));
  EXPECT_EQ(Own(b), json::array());  // per user
  // An empty report is accepted, unlike an empty analytics batch, which is refused with
  // bad_batch_size.
  EXPECT_EQ(Report(b, json::array()).status, 200);
  // The first report's time stays.
  Answer list = Call("GET", "/v1/achievements/me", "", a.auth);
  // The embedded service's clock is this same sum. The servers are not given the offset, but it is
  // 0 here, so one bound fits all three backends.
  for (const json& e : list.body["achievements"]) EXPECT_LE(e["reachedAt"].get<int64_t>(), WallMs() + offsetMs_);
}

TEST_P(StoreServices, KeepsEveryEventOnceWhenABatchIsSentAgainOrAnEventComesInAnotherBatch) {
  const json login = Event("ev-login-0001", "user_login", {{"app_version", "1.0.0"}});
  const json check = Event("ev-check-0001", "#anti_addiction", {{"#time", "2026/12/2520:30"}, {"#user_id", "u1"}});
  const json click = Event("ev-click-0001", "ad_click");
  Answer sent = Batch("batch-000000001", {login, check});
  ASSERT_EQ(sent.status, 200) << sent.body;
  // "kept" counts the events newly stored by this request, which is why the resend below answers 0
  // although both events remain in the store.
  EXPECT_EQ(sent.body["kept"], 2);
  EXPECT_EQ(sent.body["duplicate"], false);
  // The answer was lost and the device sends the same batch again.
  Answer resent = Batch("batch-000000001", {login, check});
  ASSERT_EQ(resent.status, 200) << resent.body;
  EXPECT_EQ(resent.body["duplicate"], true);
  EXPECT_EQ(resent.body["kept"], 0);
  // A later batch carrying an event already kept keeps only the new one.
  ASSERT_EQ(Batch("batch-000000002", {check, click}).status, 200);
  const json kept = Kept();
  // Has to be an ASSERT: indexing a const json array past its end is undefined, so the case must
  // stop here if events are missing. The size is 2 from the first batch, 0 from the resend and 1
  // from the later batch, where check is recognised by its own id under a new batch id.
  ASSERT_EQ(kept.size(), 3u) << kept;
  // The positions rely on events being listed in the order they were first kept: login, check,
  // click.
  EXPECT_EQ(kept[0]["id"], "ev-login-0001");
  EXPECT_EQ(kept[0]["properties"], json({{"app_version", "1.0.0"}}));
  EXPECT_EQ(kept[1]["properties"]["#user_id"], "u1");
  EXPECT_EQ(kept[2]["name"], "ad_click");
  EXPECT_EQ(kept[2]["user"], "u1");
}

TEST_P(StoreServices, AnswersTheNewestVersionForTheGamesStoreId) {
  Answer a = Call("GET", "/v1/version?storeId=246810");
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.body["latestVersion"], "1.2.0");
  // A well-formed id that is not the configured one gets its own error code; the malformed ids in
  // the refusal table get bad_query instead.
  EXPECT_EQ(Call("GET", "/v1/version?storeId=135791").error(), "unknown_store_id");
}

TEST_P(StoreServices, RefusesMalformedReportsAndBatchesWithAJsonErrorAndWritesNothing) {
  Player p = Anonymous();
  // An event that is accepted by itself, as the end of this case shows; put beside a bad one, it
  // proves that a batch is refused whole rather than stored in part.
  const json ok = Event("ev-ok-000001", "ad_click");
  // One event braced alone would read as that object, not a list of it.
  auto batch = [&](const json& events, const std::string& id = "batch-bad-0001") {
    return json{{"batchId", id}, {"events", events.is_array() ? events : json::array({events})}}.dump();
  };
  json many = json::array();
  // The ids run from ev-many-10000 to ev-many-10100, distinct and of equal length, so the number
  // of events is the one reason left to refuse the batch.
  for (int i = 0; i < 101; ++i) many.push_back(Event("ev-many-" + std::to_string(10000 + i), "ad_click"));
  json manyIds = json::array();
  for (int i = 0; i < 201; ++i) manyIds.push_back("goal_" + std::to_string(i));
  // Fields follow Refusal's order: name, method, target, body, authorization, status, error. A
  // request of the wrong shape (bad JSON, a missing field, a wrong type, a bad query) expects 400,
  // and a readable one with unacceptable content expects 422. An event lacking its id counts as
  // the latter, bad_id, while a batch lacking its id is a 400 missing_field.
  const Refusal cases[] = {
      {"report without a token", "POST", "/v1/achievements", R"({"ids":["kill_10"]})", "", 401, "missing_token"},
      {"report without ids", "POST", "/v1/achievements", "{}", p.auth, 400, "missing_field"},
      {"ids not an array", "POST", "/v1/achievements", R"({"ids":"kill_10"})", p.auth, 400, "wrong_type"},
      {"an id a number", "POST", "/v1/achievements", R"({"ids":["kill_10",7]})", p.auth, 400, "wrong_type"},
      {"an id with a blank", "POST", "/v1/achievements", R"({"ids":["kill 10"]})", p.auth, 422, "bad_id"},
      {"an empty id", "POST", "/v1/achievements", R"({"ids":[""]})", p.auth, 422, "bad_id"},
      {"too many ids", "POST", "/v1/achievements", json{{"ids", manyIds}}.dump(), p.auth, 422, "too_many_ids"},
      {"own list without a token", "GET", "/v1/achievements/me", "", "", 401, "missing_token"},
      {"report by GET", "GET", "/v1/achievements", "", p.auth, 405, "method_not_allowed"},
      {"batch not JSON", "POST", "/v1/analytics/batches", "{\"batchId\":", "", 400, "bad_json"},
      {"batch without an id", "POST", "/v1/analytics/batches", json{{"events", json::array({ok})}}.dump(), "", 400, "missing_field"},
      {"batch id too short", "POST", "/v1/analytics/batches", batch({ok}, "b1"), "", 422, "bad_id"},
      {"batch id with a slash", "POST", "/v1/analytics/batches", batch({ok}, "batch/000001"), "", 422, "bad_id"},
      {"events not an array", "POST", "/v1/analytics/batches", R"({"batchId":"batch-bad-0001","events":{}})", "", 400, "wrong_type"},
      {"an empty batch", "POST", "/v1/analytics/batches", batch(json::array()), "", 422, "bad_batch_size"},
      {"a batch of 101", "POST", "/v1/analytics/batches", batch(many), "", 422, "bad_batch_size"},
      {"an unknown event", "POST", "/v1/analytics/batches", batch({ok, Event("ev-x-0000001", "purchase")}), "", 422, "unknown_event"},
      {"a login without its version", "POST", "/v1/analytics/batches", batch({Event("ev-l-0000001", "user_login")}), "", 422, "missing_property"},
      {"a property that is no string", "POST", "/v1/analytics/batches",
       batch({Event("ev-l-0000002", "user_login", {{"app_version", 1}})}), "", 400, "wrong_type"},
      {"an event without its id", "POST", "/v1/analytics/batches",
       batch({{{"name", "ad_click"}, {"timeMs", 1}}}), "", 422, "bad_id"},
      {"a time that is no number", "POST", "/v1/analytics/batches",
       batch({{{"id", "ev-t-0000001"}, {"name", "ad_click"}, {"timeMs", "now"}}}), "", 400, "wrong_type"},
      {"events by POST", "POST", "/v1/analytics/events", "{}", "", 405, "method_not_allowed"},
      {"events limit not a number", "GET", "/v1/analytics/events?limit=ten", "", "", 400, "bad_query"},
      {"version without a store id", "GET", "/v1/version", "", "", 400, "missing_field"},
      {"a store id of five digits", "GET", "/v1/version?storeId=24681", "", "", 400, "bad_query"},
      {"a store id with letters", "GET", "/v1/version?storeId=24681x", "", "", 400, "bad_query"},
      {"version by POST", "POST", "/v1/version?storeId=246810", "{}", "", 405, "method_not_allowed"},
      {"the bare prefix", "GET", "/v1", "", "", 404, "not_found"},
  };
  // Must run before the checks below, which look for traces of these requests. Its checks are
  // EXPECTs, so one wrong answer does not hide the remaining cases.
  ExpectRefused(cases);
  // Nothing was written: no achievement, no event, and the refused batch's id is still free.
  EXPECT_EQ(Own(p), json::array());
  // Two refused batches held the valid event next to or under a bad id or event, so an empty list
  // shows that nothing was stored before the refusal.
  EXPECT_EQ(Kept(), json::array());
  // batch() falls back to batch-bad-0001, the id most refused batches carried; had one of them
  // claimed it, this answer would say duplicate.
  Answer later = Call("POST", "/v1/analytics/batches", batch({ok}));
  EXPECT_EQ(later.status, 200) << later.body;
  EXPECT_EQ(later.body["duplicate"], false);
  // server_ is null for the embedded backend. For the others, the process must have outlived all
  // the malformed input.
  if (server_) {
    EXPECT_TRUE(server_->Running());
  }
}

}  // namespace
}  // namespace services_test
