/*
 * Keeps a bucket of tokens per user, refilled by elapsed time when that user next calls. One mutex
 * guards the map and the sweep time.
 */
#include "services/devservices/RateLimiter.h"

#include <algorithm>

namespace devservices {

RateLimiter::RateLimiter(int perMinute, int burst)
    : perMs_(std::max(perMinute, 1) / 60000.0), burst_(std::max(burst, 1)) {}

bool RateLimiter::Allow(const std::string& user, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // Full buckets hold nothing worth keeping: sweep them once a minute so the map stays small.
  if (nowMs - lastSweepMs_ > 60000) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      const double refilled = it->second.tokens + (nowMs - it->second.lastMs) * perMs_;
      it = refilled >= burst_ ? buckets_.erase(it) : std::next(it);
    }
    lastSweepMs_ = nowMs;
  }
  auto [it, fresh] = buckets_.try_emplace(user, Bucket{burst_, nowMs});
  Bucket& b = it->second;
  if (!fresh) {
    // At 60 a minute, 500 ms add half a token. A clock that steps back adds nothing, and burst_
    // caps the refill.
    b.tokens = std::min(burst_, b.tokens + std::max<int64_t>(0, nowMs - b.lastMs) * perMs_);
    b.lastMs = nowMs;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

}  // namespace devservices
