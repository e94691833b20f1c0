#pragma once
// The rewarded-video adverts of the developer services, a stand-in for the store's advert network: a load
// asks for a video with a reward name and amount and answers after the configured latency with a video,
// no fill or an error; once the video has had time to play to its end, completing it answers the
// server-side verification, signed with HMAC-SHA256 under the advert media key and carrying a unique
// transaction id, the user id, the reward name and amount. Each loaded video verifies once.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

namespace devservices {

class Settings;
struct ServiceRequest;
struct ServiceResponse;

struct AdConfig {
  std::string mediaKey;        // signs the verifications (a secret); no adverts without it
  int64_t latencyMs = 300;     // how long a load takes to answer
  int noFillPercent = 0;       // share of loads answered with no video (0 to 100)
  int errorPercent = 0;        // share of loads that fail (0 to 100), drawn after no fill
  int64_t videoMs = 15000;     // the length of a video
  int64_t slackMs = 1000;      // a completion may come this much before the video's end
  int64_t keepMs = 3600000;    // a loaded video not completed by then is forgotten
  std::function<void(int64_t)> wait;  // sleeps for the latency; the real clock's sleep when empty

  /// The DEVSERVICES_AD_* settings (see the README); throws std::runtime_error on a malformed number.
  static AdConfig FromSettings(const Settings& settings, const std::string& prefix = "DEVSERVICES_AD_");
};

class AdService {
 public:
  AdService(AdConfig config, std::function<int64_t()> clock, std::function<void(const std::string&)> log);

  /// Answers a request under /v1/ads; false when the path is not the adverts'.
  bool Handle(const ServiceRequest& request, ServiceResponse& out);

  /// The text a verification's signature covers: its fields in a fixed order, one a line.
  static std::string SignedText(const nlohmann::json& verification);
  /// The signature of a verification under `mediaKey`, as lowercase hex.
  static std::string Sign(const std::string& mediaKey, const nlohmann::json& verification);

 private:
  struct Video {
    std::string userId, rewardName;
    int64_t rewardAmount = 0;
    int64_t loadedMs = 0;
  };
  ServiceResponse Load(const ServiceRequest& r);
  ServiceResponse Complete(const ServiceRequest& r);
  /// Drops videos loaded longer ago than keepMs.
  void Forget(int64_t nowMs);

  AdConfig config_;
  std::function<int64_t()> clock_;
  std::function<void(const std::string&)> log_;
  std::mutex mutex_;
  std::mt19937 draw_;
  std::map<std::string, Video> videos_;  // loaded, not yet completed, by advert id
};

}  // namespace devservices
