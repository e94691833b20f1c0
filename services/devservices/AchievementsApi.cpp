/*
 * Answers the achievement requests: Handle picks an endpoint from the path, and both endpoints
 * authenticate before they touch the store. Report checks the whole list before its single write,
 * so one bad id means nothing from that report is recorded. Refusals leave by exception, not as a
 * returned response.
 */
#include "services/devservices/AchievementsApi.h"

#include <algorithm>
#include <cctype>

namespace devservices {

using nlohmann::json;

namespace {
/// A goal id as the catalogue writes them: 1 to 64 bytes of letters, digits, '_', '-' and '.'.
bool IsGoalId(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  // The bytes are read as unsigned char because isalnum is undefined for negative values other
  // than EOF.
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}
}  // namespace

ServiceResponse AchievementsApi::Handle(const ServiceRequest& r, const std::vector<std::string>& seg) {
  auto need = [&](bool ok) {
    if (!ok) throw Service::Refusal{405, "method_not_allowed", r.method + " is not allowed on " + r.path};
  };
  // The comma operator runs need first, and its throw keeps a wrong method from reaching the
  // endpoint.
  if (seg.size() == 2) return need(r.method == "POST"), Report(r);
  if (seg.size() == 3 && seg[2] == "me") return need(r.method == "GET"), Own(r);
  throw Service::Refusal{404, "not_found", "no such endpoint"};
}

ServiceResponse AchievementsApi::Report(const ServiceRequest& r) {
  const UserRecord u = s_.Authenticate(r);
  // Runs before the body is parsed, so reports refused further down have passed through it too.
  s_.TakeWrite(u.objectId);
  const json b = s_.ParseObject(r.body);
  auto it = b.find("ids");
  if (it == b.end()) throw Service::Refusal{400, "missing_field", "\"ids\" is required"};
  if (!it->is_array()) throw Service::Refusal{400, "wrong_type", "\"ids\" must be an array of goal ids"};
  if (it->size() > kMostIds)
    throw Service::Refusal{422, "too_many_ids", "at most " + std::to_string(kMostIds) + " ids a report"};
  std::vector<std::string> ids;
  for (const json& id : *it) {
    if (!id.is_string()) throw Service::Refusal{400, "wrong_type", "every id must be a string"};
    if (!IsGoalId(id.get_ref<const std::string&>()))
      throw Service::Refusal{422, "bad_id", "an id is 1 to 64 letters, digits, '_', '-' or '.'"};
    // Repeated ids are dropped in first-seen order: a, b, a becomes a, b. The size check above
    // keeps this linear search short.
    if (std::find(ids.begin(), ids.end(), id.get<std::string>()) == ids.end()) ids.push_back(id.get<std::string>());
  }
  const std::vector<std::string> added = s_.store().ReachAchievements(u.objectId, ids, s_.Now());
  // Read after the write, so the count covers the newly added goals as well as the earlier ones.
  return {200, json{{"added", added}, {"count", s_.store().Achievements(u.objectId).size()}}};
}

ServiceResponse AchievementsApi::Own(const ServiceRequest& r) {
  const UserRecord u = s_.Authenticate(r);
  json out = json::array();
  for (const AchievementRecord& a : s_.store().Achievements(u.objectId))
    out.push_back({{"id", a.id}, {"reachedAt", a.reachedMs}});
  return {200, json{{"achievements", out}}};
}

}  // namespace devservices
