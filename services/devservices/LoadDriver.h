#pragma once
// Many players at once against a running server: each client signs in, then loops starting a run,
// uploading it and reading the kills board's top ten and its own place, until the time is up. It keeps
// every best the server acknowledged, so a check afterwards can tell whether any was lost.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace devservices {

struct LoadOptions {
  std::string host = "127.0.0.1";
  int port = 0;
  int clients = 200;
  double seconds = 60;
  uint64_t seed = 1;
};

struct LoadReport {
  uint64_t requests = 0;
  uint64_t ok = 0;
  uint64_t refused = 0;      // 4xx answers (rate limits included)
  uint64_t unavailable = 0;  // 5xx answers and requests without an answer
  double seconds = 0;
  double p50Ms = 0, p99Ms = 0;
  struct Player {
    std::string token;
    int64_t kills = -1, combo = -1;  // the best the server acknowledged; -1 when none
  };
  std::map<std::string, Player> players;  // by user id
};

class LoadDriver {
 public:
  /// Runs the load until `options.seconds` pass or `stop` becomes true.
  static LoadReport Run(const LoadOptions& options, const std::atomic<bool>* stop = nullptr);
  /// The players whose stored bests are below what the server acknowledged (or that cannot be read):
  /// "user: kills acknowledged A, stored S" lines.
  static std::vector<std::string> LostBests(const std::string& host, int port, const LoadReport& report);
  /// The report as lines a person reads.
  static std::string Describe(const LoadReport& report);
};

}  // namespace devservices
