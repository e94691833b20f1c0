#pragma once
// The update check: the newest version of the game at the store, for the game's store id.
//
//   GET /v1/version?storeId=NNNNNN   ->  {"storeId", "latestVersion"}   ("" when the service was told none)
#include "services/devservices/Service.h"

namespace devservices {

class VersionApi {
 public:
  explicit VersionApi(Service& service) : s_(service) {}
  /// Answers GET /v1/version; throws the service's refusals.
  ServiceResponse Handle(const ServiceRequest& r);

 private:
  Service& s_;
};

}  // namespace devservices
