// The developer services' advert stand-in: loads answer after their latency with a video, no fill or an
// error as configured; a video verifies once, only after it has had time to play, with a signature under
// the media key over every field of the verification; malformed requests are refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "services/devservices/AdService.h"
#include "services/devservices/Crypto.h"
#include "services/devservices/Service.h"
#include "services/devservices/Settings.h"

namespace {

using devservices::AdConfig;
using devservices::AdService;
using devservices::ServiceRequest;
using devservices::ServiceResponse;
using nlohmann::json;

// Drives AdService in the test's own process with its clock, waiting and log replaced by lambdas,
// so no test sleeps and time passes only when a test moves it. The usual path is a load that
// returns an advert id, a step of the clock, then a completion of that id, whose verification is
// checked by signing it again with the same key. Two tests go without the harness: one needs a
// service with no key, the other only reads settings.
const std::string kKey = "Qx7mK2pL9vR4tY8wZ1aB5cD3eF6gH0jN2sU4iO7kM9nP1qW3rT5yV8xC0zA2bE4d";

// The lambdas given to the service hold this harness's address, so it has to stay where it was
// built. ads is declared last and so destroyed first, while the members those lambdas use are
// still alive.
struct Harness {
  explicit Harness(AdConfig c = {}) {
    // Without a key the service answers loads with 503, so an empty one is filled in. The key and
    // the wait must both be set before the service is built from c.
    c.mediaKey = c.mediaKey.empty() ? kKey : c.mediaKey;
    c.wait = [this](int64_t ms) { waited.push_back(ms); };
    ads = std::make_unique<AdService>(c, [this] { return now; }, [this](const std::string& l) { logged.push_back(l); });
  }
  // Handle returns true when the path belongs to the adverts, whatever the status, so refusals
  // pass this check too.
  ServiceResponse Post(const std::string& path, const std::string& body) {
    ServiceRequest r;
    r.method = "POST";
    r.path = path;
    r.body = body;
    ServiceResponse out;
    EXPECT_TRUE(ads->Handle(r, out));
    return out;
  }
  ServiceResponse Load(const std::string& name = "respawn", int amount = 0) {
    return Post("/v1/ads/rewarded/load", json{{"userId", "u1"}, {"rewardName", name}, {"rewardAmount", amount}}.dump());
  }
  // Only the id is sent: the user and reward in the verification have to come from what the
  // service kept at the load.
  ServiceResponse Complete(const std::string& adId) {
    return Post("/v1/ads/rewarded/complete", json{{"adId", adId}}.dump());
  }
  // In milliseconds. Recording a wait does not move it, so latency adds nothing to the time a
  // video has played.
  int64_t now = 1700000000000;
  std::vector<int64_t> waited;
  std::vector<std::string> logged;
  std::unique_ptr<AdService> ads;
};

TEST(AdService, AVideoWatchedToItsEndVerifiesOnceWithASignatureOverEveryField) {
  AdConfig c;
  c.latencyMs = 250;
  Harness h(c);
  ServiceResponse load = h.Load("coin", 50);
  ASSERT_EQ(load.status, 200) << load.body;
  EXPECT_EQ(h.waited, std::vector<int64_t>{250}) << "the answer comes after the latency";
  EXPECT_EQ(load.body["videoMs"], 15000);
  const std::string adId = load.body["adId"];

  // 10000 of the 15000 ms have passed. The refusal must leave the advert open, since the same id
  // is completed again below.
  h.now += 10000;
  ServiceResponse early = h.Complete(adId);
  EXPECT_EQ(early.status, 409);
  EXPECT_EQ(early.body["error"], "not_watched");

  // 14500 ms in all, 500 short of the end; with the refusal at 10000 this puts the slack between
  // 500 and 5000 ms.
  h.now += 4500;  // within the slack of the end
  ServiceResponse done = h.Complete(adId);
  ASSERT_EQ(done.status, 200) << done.body;
  json v = done.body["verification"];
  EXPECT_EQ(v["userId"], "u1");
  EXPECT_EQ(v["rewardName"], "coin");
  EXPECT_EQ(v["rewardAmount"], 50);
  EXPECT_EQ(v["adId"], adId);
  EXPECT_EQ(v["issuedAt"], h.now);
  EXPECT_EQ(v["transactionId"].get<std::string>().size(), 32u);
  // v already holds its signature when it is signed again, so the two match only if Sign leaves
  // that field out.
  EXPECT_EQ(v["signature"], AdService::Sign(kKey, v));
  for (const char* field : {"transactionId", "userId", "rewardName", "adId"}) {
    json changed = v;
    changed[field] = "x";
    EXPECT_NE(AdService::Sign(kKey, changed), v["signature"]) << field << " is covered by the signature";
  }
  // Numbers are changed apart from the strings so that each field keeps its JSON type. The 1 must
  // differ from the real value, or the signatures would match.
  for (const char* field : {"rewardAmount", "issuedAt"}) {
    json changed = v;
    changed[field] = 1;
    EXPECT_NE(AdService::Sign(kKey, changed), v["signature"]) << field << " is covered by the signature";
  }
  EXPECT_NE(AdService::Sign(kKey + "x", v), v["signature"]);

  EXPECT_EQ(h.Complete(adId).status, 404) << "a video verifies once";
  // Two videos, two transactions.
  const std::string second = h.Load("coin", 50).body["adId"];
  h.now += 15000;
  EXPECT_NE(h.Complete(second).body["verification"]["transactionId"], v["transactionId"]);
}

TEST(AdService, NoFillAndErrorsAreAnsweredAsConfigured) {
  struct Case {
    int noFill, error, status;
    const char* code;
  };
  // 100 and 0 percent leave nothing to chance, so the five repeats need neither a seed nor a
  // tolerance.
  for (const Case& c : {Case{100, 0, 404, "no_fill"}, Case{0, 100, 502, "ad_error"}, Case{0, 0, 200, ""}}) {
    AdConfig config;
    config.noFillPercent = c.noFill;
    config.errorPercent = c.error;
    Harness h(config);
    for (int i = 0; i < 5; ++i) {
      ServiceResponse r = h.Load();
      EXPECT_EQ(r.status, c.status);
      if (c.status != 200) {
        EXPECT_EQ(r.body["error"], c.code);
      }
    }
  }
}

TEST(AdService, MalformedRequestsAreRefused) {
  Harness h;
  struct Case {
    const char* path;
    std::string body;
    int status;
    const char* error;
  };
  // 400 is for bodies that do not parse and for fields absent or of the wrong JSON type, 422 for
  // the right type with an unacceptable value, such as -1 or 1.5, and 404 for an unknown id or
  // path.
  const std::vector<Case> cases = {
      {"/v1/ads/rewarded/load", "{", 400, "bad_json"},
      {"/v1/ads/rewarded/load", "[1]", 400, "wrong_type"},
      {"/v1/ads/rewarded/load", R"({"rewardName":"coin","rewardAmount":1})", 400, "missing_field"},
      {"/v1/ads/rewarded/load", R"({"userId":7,"rewardName":"coin","rewardAmount":1})", 400, "wrong_type"},
      {"/v1/ads/rewarded/load", R"({"userId":"","rewardName":"coin","rewardAmount":1})", 422, "bad_user"},
      {"/v1/ads/rewarded/load", R"({"userId":"u","rewardName":"coin","rewardAmount":-1})", 422, "bad_reward_amount"},
      {"/v1/ads/rewarded/load", R"({"userId":"u","rewardName":"coin","rewardAmount":1.5})", 422, "bad_reward_amount"},
      {"/v1/ads/rewarded/load", R"({"userId":"u","rewardName":"a\nb","rewardAmount":1})", 422, "bad_reward_name"},
      {"/v1/ads/rewarded/complete", "{}", 400, "missing_field"},
      {"/v1/ads/rewarded/complete", R"({"adId":3})", 400, "wrong_type"},
      {"/v1/ads/rewarded/complete", R"({"adId":"nope"})", 404, "unknown_ad"},
      {"/v1/ads/rewarded/other", "{}", 404, "not_found"},
  };
  for (const Case& c : cases) {
    ServiceResponse r = h.Post(c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body;
    EXPECT_EQ(r.body.value("error", ""), c.error) << c.path << " " << c.body;
  }
  // An empty reward name is a request the service serves (the game grants nothing for it).
  EXPECT_EQ(h.Load("", 1).status, 200);
}

TEST(AdService, WithoutAMediaKeyTheServiceAnswersItIsNotConfigured) {
  AdService ads(AdConfig{}, [] { return int64_t{0}; }, [](const std::string&) {});
  ServiceRequest r;
  r.method = "POST";
  r.path = "/v1/ads/rewarded/load";
  // A valid load, so the missing key is the one reason left to refuse it.
  r.body = R"({"userId":"u","rewardName":"coin","rewardAmount":1})";
  ServiceResponse out;
  ASSERT_TRUE(ads.Handle(r, out));
  EXPECT_EQ(out.status, 503);
  EXPECT_EQ(out.body["error"], "ads_not_configured");
  r.method = "GET";
  r.path = "/v1/health";
  EXPECT_FALSE(ads.Handle(r, out)) << "other paths are not the adverts'";
}

TEST(AdService, TheSettingsAreReadAndBadNumbersRefused) {
  devservices::Settings good(std::map<std::string, std::string>{{"DEVSERVICES_AD_MEDIA_KEY", kKey}, {"DEVSERVICES_AD_LATENCY_MS", "40"},
                              {"DEVSERVICES_AD_NO_FILL_PERCENT", "30"}, {"DEVSERVICES_AD_ERROR_PERCENT", "5"},
                              {"DEVSERVICES_AD_VIDEO_MS", "5000"}});
  const AdConfig c = AdConfig::FromSettings(good);
  EXPECT_EQ(c.mediaKey, kKey);
  EXPECT_EQ(c.latencyMs, 40);
  EXPECT_EQ(c.noFillPercent, 30);
  EXPECT_EQ(c.errorPercent, 5);
  EXPECT_EQ(c.videoMs, 5000);
  // Each bad value is alone in its map, so no other setting can be what throws.
  for (auto [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"DEVSERVICES_AD_LATENCY_MS", "-1"}, {"DEVSERVICES_AD_NO_FILL_PERCENT", "101"},
           {"DEVSERVICES_AD_ERROR_PERCENT", "x"}, {"DEVSERVICES_AD_VIDEO_MS", "10"}}) {
    devservices::Settings bad(std::map<std::string, std::string>{{name, value}});
    EXPECT_THROW(AdConfig::FromSettings(bad), std::runtime_error) << name << "=" << value;
  }
}

}  // namespace
