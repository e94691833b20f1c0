#pragma once
// The developer services' rules, independent of the transport: sign-in (anonymous, or the local store
// account whose birth date stands in for real-name verification), session tokens, "_User" objects,
// run tokens, and the "kills" and "combo" boards with their validation. The HTTP server and the game's
// embedded services both hand it requests; every refusal is a 4xx answer with a JSON error, and a
// refused request has written nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "services/devservices/AdService.h"
#include "services/devservices/RateLimiter.h"
#include "services/devservices/SessionTokens.h"
#include "services/devservices/Store.h"

namespace devservices {

class Settings;

struct ServiceRequest {
  std::string method;  // "GET" or "POST"
  std::string path;    // "/v1/leaderboards/kills/top", without the query
  std::map<std::string, std::string> query;
  std::string authorization;  // the Authorization header: "Bearer TOKEN"
  std::string clientToken;    // the X-Client-Token header
  std::string body;
};

struct ServiceResponse {
  int status = 200;
  nlohmann::json body;
};

struct ServiceConfig {
  std::string secret;       // signs the session tokens (DEVSERVICES_SECRET); required
  std::string clientToken;  // when set, every request but the health check must carry it
  int64_t sessionTtlMs = 30LL * 24 * 3600 * 1000;
  int64_t runTtlMs = 6LL * 3600 * 1000;
  size_t maxBodyBytes = 16 * 1024;
  int writesPerMinute = 120;
  int writeBurst = 20;
  int64_t maxValue = 100000;  // the highest value a board takes
  // A run's kills are plausible up to baseKills + killsPerSecond * its length; the length the client
  // reports may exceed the time since its run token was issued by runSlackMs at most.
  double baseKills = 20;
  double killsPerSecond = 3;
  int64_t runSlackMs = 5000;
  // The update check: the game's id at the store (six digits; any id when empty) and its newest version.
  std::string storeId;
  std::string latestVersion;
  std::function<int64_t()> clock;                  // milliseconds since the epoch; the system clock when empty
  std::function<void(const std::string&)> log;     // refusals and failures; stderr when empty
  AdConfig ads;                                    // the rewarded-video adverts (DEVSERVICES_AD_*)

  /// The configuration the DEVSERVICES_* settings give (see the README); throws std::runtime_error
  /// when the secret is missing or a number is malformed.
  static ServiceConfig FromSettings(const Settings& settings);
};

class Service {
 public:
  Service(std::shared_ptr<Store> store, ServiceConfig config);

  /// Answers one request. Never throws: store failures answer 503, anything unforeseen 500.
  ServiceResponse Handle(const ServiceRequest& request);
  /// Splits "/path?a=1&b=x%20y" into its path and decoded query.
  static void SplitTarget(const std::string& target, std::string& path, std::map<std::string, std::string>& query);
  /// The boards the service keeps.
  static const std::vector<std::string>& Boards();
  /// "adult", "minor" or "unverified" for a birth date on the day `nowMs` is in China.
  static std::string AgeBand(const std::string& birthDate, int64_t nowMs);

  Store& store() { return *store_; }
  int64_t Now() const;
  /// Today's date in China, "YYYY-MM-DD".
  std::string Today() const;

 private:
  friend class AchievementsApi;
  friend class AnalyticsApi;
  friend class VersionApi;
  struct Refusal {
    int status;
    std::string error;
    std::string message;
  };
  ServiceResponse Route(const ServiceRequest& r);
  /// The signed-in user of the request's token; throws Refusal.
  UserRecord Authenticate(const ServiceRequest& r);
  nlohmann::json ParseObject(const std::string& body);
  void TakeWrite(const std::string& userId);
  nlohmann::json SignedIn(const UserRecord& user);
  nlohmann::json OwnUser(const UserRecord& user) const;
  static nlohmann::json PublicUser(const UserRecord& user);
  void Log(const std::string& line) const;

  ServiceResponse SignInAnonymous(const ServiceRequest& r);
  ServiceResponse SignInAccount(const ServiceRequest& r);
  ServiceResponse RealName(const ServiceRequest& r);
  ServiceResponse StartRun(const ServiceRequest& r);
  ServiceResponse SubmitStatistics(const ServiceRequest& r);
  ServiceResponse OwnStatistics(const ServiceRequest& r);
  ServiceResponse TopRankings(const std::string& board, const ServiceRequest& r);
  ServiceResponse AroundMe(const std::string& board, const ServiceRequest& r);

  std::shared_ptr<Store> store_;
  ServiceConfig config_;
  SessionTokens tokens_;
  RateLimiter limiter_;
  std::unique_ptr<AdService> ads_;
};

}  // namespace devservices
