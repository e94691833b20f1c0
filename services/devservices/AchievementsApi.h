#pragma once
// The achievements each player has reached, by the goal ids of the game's catalogue. The game reports
// a goal when it is met and every reached goal again at each save and load, so a report of ids the
// service already keeps is normal and changes nothing; the first report's time stays.
//
//   POST /v1/achievements      token, {"ids": ["kill_100", ...]}  ->  {"added": [...], "count": N}
//   GET  /v1/achievements/me   token                               ->  {"achievements": [{"id", "reachedAt"}]}
#include <string>
#include <vector>

#include "services/devservices/Service.h"

namespace devservices {

class AchievementsApi {
 public:
  explicit AchievementsApi(Service& service) : s_(service) {}
  /// Answers a request under /v1/achievements (`seg` its path's segments); throws the service's refusals.
  ServiceResponse Handle(const ServiceRequest& r, const std::vector<std::string>& seg);

  /// Most ids one report may carry.
  static constexpr size_t kMostIds = 200;

 private:
  ServiceResponse Report(const ServiceRequest& r);
  ServiceResponse Own(const ServiceRequest& r);

  Service& s_;
};

}  // namespace devservices
