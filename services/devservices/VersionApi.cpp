/*
 * Answers the update check from the configuration alone: the id is tested for presence, then
 * shape, then match, and each failure is thrown as a refusal with its own code.
 */
#include "services/devservices/VersionApi.h"

namespace devservices {

ServiceResponse VersionApi::Handle(const ServiceRequest& r) {
  auto it = r.query.find("storeId");
  if (it == r.query.end()) throw Service::Refusal{400, "missing_field", "\"storeId\" is required"};
  const std::string& id = it->second;
  if (id.size() != 6 || id.find_first_not_of("0123456789") != std::string::npos)
    throw Service::Refusal{400, "bad_query", "\"storeId\" is the game's six-digit id at the store"};
  // With no id configured, any six digits are accepted and echoed back.
  if (!s_.config_.storeId.empty() && id != s_.config_.storeId)
    throw Service::Refusal{404, "unknown_store_id", "no game with that id here"};
  return {200, nlohmann::json{{"storeId", id}, {"latestVersion", s_.config_.latestVersion}}};
}

}  // namespace devservices
