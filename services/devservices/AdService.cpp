/*
 * Simulates a rewarded-video network with two POST endpoints. Load checks the request, waits, may
 * draw a no-fill or an error, and otherwise stores a video under a random advert id. Complete
 * looks that id up, checks that enough time has passed, removes the entry and returns a signed
 * verification built from the stored values, not from the completing request. The mutex guards
 * both the draws and the video map.
 */
#include "services/devservices/AdService.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "services/devservices/Crypto.h"
#include "services/devservices/Service.h"
#include "services/devservices/Settings.h"

namespace devservices {

using nlohmann::json;

namespace {

ServiceResponse Error(int status, const std::string& error, const std::string& message) {
  return {status, json{{"error", error}, {"message", message}}};
}

// Lengths count bytes, not characters. Control bytes are refused, while bytes from 0x80 up pass,
// so UTF-8 text is accepted. SignedText relies on this: it writes one field a line, and a newline
// inside a user id or reward name would blur where a field ends.
bool IsPrintable(const std::string& s, size_t maxLen) {
  if (s.size() > maxLen) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

// Leaves slackMs, keepMs and wait at their defaults. The media key is not checked here; Handle
// answers 503 while it is shorter than 16 bytes.
AdConfig AdConfig::FromSettings(const Settings& s, const std::string& prefix) {
  AdConfig c;
  c.mediaKey = s.Get(prefix + "MEDIA_KEY");
  c.latencyMs = s.GetInt(prefix + "LATENCY_MS", c.latencyMs);
  c.noFillPercent = static_cast<int>(s.GetInt(prefix + "NO_FILL_PERCENT", c.noFillPercent));
  c.errorPercent = static_cast<int>(s.GetInt(prefix + "ERROR_PERCENT", c.errorPercent));
  c.videoMs = s.GetInt(prefix + "VIDEO_MS", c.videoMs);
  if (c.latencyMs < 0 || c.latencyMs > 60000 || c.noFillPercent < 0 || c.noFillPercent > 100 || c.errorPercent < 0 ||
      c.errorPercent > 100 || c.videoMs < 1000 || c.videoMs > 120000)
    throw std::runtime_error(prefix + "LATENCY_MS must be 0 to 60000, " + prefix + "NO_FILL_PERCENT and " + prefix +
                             "ERROR_PERCENT 0 to 100, " + prefix + "VIDEO_MS 1000 to 120000");
  return c;
}

// The seeded generator decides only no-fills and errors; advert and transaction ids come from
// crypto::RandomHex.
AdService::AdService(AdConfig config, std::function<int64_t()> clock, std::function<void(const std::string&)> log)
    : config_(std::move(config)), clock_(std::move(clock)), log_(std::move(log)), draw_(std::random_device{}()) {}

// A missing or wrongly typed field becomes empty text but keeps its line, so the layout stays
// fixed. Whoever checks a signature must rebuild this text byte for byte, so changing a name, the
// order or a line break invalidates the check.
std::string AdService::SignedText(const json& v) {
  auto text = [&](const char* key) { return v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : ""; };
  auto number = [&](const char* key) {
    return v.contains(key) && v[key].is_number_integer() ? std::to_string(v[key].get<int64_t>()) : "";
  };
  return "transactionId=" + text("transactionId") + "\nuserId=" + text("userId") + "\nrewardName=" +
         text("rewardName") + "\nrewardAmount=" + number("rewardAmount") + "\nadId=" + text("adId") +
         "\nissuedAt=" + number("issuedAt");
}

std::string AdService::Sign(const std::string& mediaKey, const json& verification) {
  return crypto::HmacHex(mediaKey, SignedText(verification));
}

// On false, out is left untouched. Once the prefix matches the result is true, with errors
// reported through out.
bool AdService::Handle(const ServiceRequest& r, ServiceResponse& out) {
  static const std::string root = "/v1/ads/";
  if (r.path.compare(0, root.size(), root) != 0) return false;
  const std::string rest = r.path.substr(root.size());
  if (rest != "rewarded/load" && rest != "rewarded/complete") {
    out = Error(404, "not_found", "no such endpoint");
    return true;
  }
  if (r.method != "POST") {
    out = Error(405, "method_not_allowed", r.method + " is not allowed on " + r.path);
    return true;
  }
  if (config_.mediaKey.size() < 16) {
    out = Error(503, "ads_not_configured", "the advert media key is not set");
    return true;
  }
  out = rest == "rewarded/load" ? Load(r) : Complete(r);
  return true;
}

ServiceResponse AdService::Load(const ServiceRequest& r) {
  // With these arguments parse returns a discarded value instead of throwing. An empty body counts
  // as an empty object and so ends in missing_field, not bad_json.
  const json b = r.body.empty() ? json::object() : json::parse(r.body, nullptr, false);
  if (b.is_discarded()) return Error(400, "bad_json", "the body is not JSON");
  if (!b.is_object()) return Error(400, "wrong_type", "the body must be a JSON object");
  for (const char* key : {"userId", "rewardName", "rewardAmount"})
    if (!b.contains(key)) return Error(400, "missing_field", std::string("\"") + key + "\" is required");
  if (!b["userId"].is_string() || !b["rewardName"].is_string())
    return Error(400, "wrong_type", "\"userId\" and \"rewardName\" must be strings");
  const std::string userId = b["userId"], rewardName = b["rewardName"];
  if (userId.empty() || !IsPrintable(userId, 64)) return Error(422, "bad_user", "the user id must be 1 to 64 printable bytes");
  if (!IsPrintable(rewardName, 32)) return Error(422, "bad_reward_name", "the reward name must be at most 32 printable bytes");
  if (!b["rewardAmount"].is_number_integer() || b["rewardAmount"].get<int64_t>() < 0 ||
      b["rewardAmount"].get<int64_t>() > 1000000)
    return Error(422, "bad_reward_amount", "the reward amount must be a whole number from 0 to 1000000");

  // The network's latency: the answer comes no sooner, whatever it is.
  if (config_.latencyMs > 0) {
    if (config_.wait)
      config_.wait(config_.latencyMs);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(config_.latencyMs));
  }
  // Taken after the wait, so one load's latency does not hold up other requests.
  std::lock_guard lock(mutex_);
  std::uniform_int_distribution<int> percent(0, 99);
  // Draws run from 0 to 99, so a share of 0 never triggers and 100 always does. The error draw
  // covers only loads that got past no fill: with shares of 20 and 10, about 20 loads in 100 have
  // no video and 8 fail.
  if (percent(draw_) < config_.noFillPercent) return Error(404, "no_fill", "no advert to show now");
  if (percent(draw_) < config_.errorPercent) {
    log_("advert load failed (configured error share)");
    return Error(502, "ad_error", "the advert could not be loaded");
  }
  // Read after the latency, so the playing time counts from the answer and not from the request.
  const int64_t now = clock_();
  Forget(now);
  const std::string adId = crypto::RandomHex(12);
  videos_[adId] = Video{userId, rewardName, b["rewardAmount"].get<int64_t>(), now};
  return {200, json{{"adId", adId}, {"videoMs", config_.videoMs}, {"loadedAt", now}}};
}

ServiceResponse AdService::Complete(const ServiceRequest& r) {
  const json b = r.body.empty() ? json::object() : json::parse(r.body, nullptr, false);
  if (b.is_discarded()) return Error(400, "bad_json", "the body is not JSON");
  if (!b.is_object()) return Error(400, "wrong_type", "the body must be a JSON object");
  if (!b.contains("adId")) return Error(400, "missing_field", "\"adId\" is required");
  if (!b["adId"].is_string()) return Error(400, "wrong_type", "\"adId\" must be a string");
  const std::string adId = b["adId"];
  std::lock_guard lock(mutex_);
  const int64_t now = clock_();
  Forget(now);
  auto it = videos_.find(adId);
  if (it == videos_.end()) return Error(404, "unknown_ad", "the advert is unknown, expired or already verified");
  // With videoMs 15000 and slackMs 1000, a video loaded at 100000 can be completed from 114000 on.
  // An earlier try gets 409 but keeps the entry, so the client can try again.
  if (now < it->second.loadedMs + config_.videoMs - config_.slackMs) {
    log_("advert " + adId + " completed before its end");
    return Error(409, "not_watched", "the advert has not played to its end");
  }
  // Copied because the erase invalidates the iterator. Lookup and erase share one lock, so a
  // second completion of the same id finds nothing.
  const Video v = it->second;
  videos_.erase(it);
  json verification{{"transactionId", crypto::RandomHex(16)}, {"userId", v.userId}, {"rewardName", v.rewardName},
                    {"rewardAmount", v.rewardAmount}, {"adId", adId}, {"issuedAt", now}};
  // Comes last because the signature covers the fields set above; SignedText does not read the
  // signature field itself.
  verification["signature"] = Sign(config_.mediaKey, verification);
  return {200, json{{"verification", verification}}};
}

void AdService::Forget(int64_t nowMs) {
  // Erase returns the following iterator, so the loop never steps on from a removed entry. The age
  // must exceed keepMs: at exactly 3600000 ms a video is still kept.
  for (auto it = videos_.begin(); it != videos_.end();)
    it = nowMs - it->second.loadedMs > config_.keepMs ? videos_.erase(it) : std::next(it);
}

}  // namespace devservices
