#pragma once
// Analytics events of the game (the sign-in's, the adverts'), in the order they were tracked. Once the
// analytics are initialised the events go at once to the device's queue on disk (AnalyticsSender), which
// sends them to the service; until then they wait here and are handed over when it opens.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct OnlineEvent {
  std::string name;
  nlohmann::json properties;
  std::string user;    // the analytics user when it was tracked
  int64_t timeMs = 0;  // the device's clock when it was tracked
  bool kept = false;   // handed to the queue on disk
};

class OnlineEvents {
 public:
  /// Queues an event for the current analytics user.
  static void Track(const std::string& name, nlohmann::json properties) {
    OnlineEvent e{name, std::move(properties), user,
                  std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count()};
    std::vector<OnlineEvent>& q = queue();
    q.push_back(std::move(e));
    if (sink) sink(q.back());
    // Events on disk need not stay here too: a long session keeps only the latest.
    while (q.size() > kKeepInMemory && q.front().kept) q.erase(q.begin());
  }
  static constexpr size_t kKeepInMemory = 256;
  /// The analytics user ("" when cleared).
  static inline std::string user;
  /// The events tracked in this run, oldest first (of those already on disk, the latest kKeepInMemory).
  static std::vector<OnlineEvent>& queue() {
    static std::vector<OnlineEvent> q;
    return q;
  }
  /// Takes each event as it is tracked (the queue on disk), marking it kept; none until the analytics open.
  static inline std::function<void(OnlineEvent&)> sink;
};
