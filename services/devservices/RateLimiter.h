#pragma once
// Per-user token buckets: each user may make `burst` writes at once and `perMinute` a minute on average.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace devservices {

class RateLimiter {
 public:
  RateLimiter(int perMinute, int burst);
  /// Takes one write for `user` at `nowMs`; false when the user is over the limit.
  bool Allow(const std::string& user, int64_t nowMs);

 private:
  struct Bucket {
    double tokens;
    int64_t lastMs;
  };
  double perMs_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  int64_t lastSweepMs_ = 0;
};

}  // namespace devservices
