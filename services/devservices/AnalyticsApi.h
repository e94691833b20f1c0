#pragma once
// The analytics events the game queues on its device and sends in batches. Each batch carries an id the
// device gave it before its first sending and keeps across crashes, so a batch sent again (its answer was
// lost, the game was killed before it heard it) is recognised and kept once; every event carries an id
// of its own as well, and no event id is ever kept twice.
//
//   POST /v1/analytics/batches             {"batchId", "events": [{"id", "name", "user", "timeMs", "properties"}]}
//                                          ->  {"batchId", "kept": N, "duplicate": bool}
//   GET  /v1/analytics/events?skip&limit   ->  {"events": [...]}, in the order they arrived (a developer read-out)
#include <string>
#include <vector>

#include "services/devservices/Service.h"

namespace devservices {

class AnalyticsApi {
 public:
  explicit AnalyticsApi(Service& service) : s_(service) {}
  /// Answers a request under /v1/analytics (`seg` its path's segments); throws the service's refusals.
  ServiceResponse Handle(const ServiceRequest& r, const std::vector<std::string>& seg);

  /// Most events one batch may carry.
  static constexpr size_t kMostEvents = 100;

 private:
  ServiceResponse Batch(const ServiceRequest& r);
  ServiceResponse List(const ServiceRequest& r);

  Service& s_;
};

}  // namespace devservices
