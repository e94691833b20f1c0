#pragma once
// Analytics events of the sign-in, queued in order until the analytics sender takes them.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct OnlineEvent {
  std::string name;
  nlohmann::json properties;
};

class OnlineEvents {
 public:
  /// Queues an event for the current analytics user.
  static void Track(const std::string& name, nlohmann::json properties) {
    queue().push_back({name, std::move(properties)});
  }
  /// The analytics user ("" when cleared).
  static inline std::string user;
  /// The events not yet sent, oldest first.
  static std::vector<OnlineEvent>& queue() {
    static std::vector<OnlineEvent> q;
    return q;
  }
};
