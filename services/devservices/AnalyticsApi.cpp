/*
 * Takes in batches of analytics events and lists the stored ones. Batch checks the batch id, the
 * list size and every event before a single call to the store, so one bad event refuses the whole
 * batch. Refusals that Batch raises itself are logged and then thrown. Properties are stored as
 * JSON text and parsed again when List returns them.
 */
#include "services/devservices/AnalyticsApi.h"

#include <algorithm>
#include <cctype>

namespace devservices {

using nlohmann::json;

namespace {

/// A batch's or an event's id: 8 to 64 letters, digits, '-' or '_'.
bool IsId(const json& j) {
  // Must come first, because get_ref throws when the value is not a string.
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  if (s.size() < 8 || s.size() > 64) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

/// The events the game sends, and the properties each must carry.
const std::vector<std::pair<std::string, std::vector<std::string>>>& KnownEvents() {
  // Built once, on the first call. An empty list, as for ad_click, means the event needs no
  // properties; a name that is absent here is refused by Batch.
  static const std::vector<std::pair<std::string, std::vector<std::string>>> known{
      {"user_login", {"app_version"}}, {"#anti_addiction", {"#time", "#user_id"}}, {"ad_click", {}}};
  return known;
}

}  // namespace

ServiceResponse AnalyticsApi::Handle(const ServiceRequest& r, const std::vector<std::string>& seg) {
  auto need = [&](bool ok) {
    if (!ok) throw Service::Refusal{405, "method_not_allowed", r.method + " is not allowed on " + r.path};
  };
  if (seg.size() == 3 && seg[2] == "batches") return need(r.method == "POST"), Batch(r);
  if (seg.size() == 3 && seg[2] == "events") return need(r.method == "GET"), List(r);
  throw Service::Refusal{404, "not_found", "no such endpoint"};
}

ServiceResponse AnalyticsApi::Batch(const ServiceRequest& r) {
  const json b = s_.ParseObject(r.body);
  // Logs and returns the refusal without throwing it, so the throw stays visible at each place
  // that leaves the method.
  auto refuse = [&](int status, const std::string& error, const std::string& message) {
    s_.Log("refused an analytics batch: " + error + " (" + message + ")");
    return Service::Refusal{status, error, message};
  };
  auto id = b.find("batchId");
  if (id == b.end()) throw refuse(400, "missing_field", "\"batchId\" is required");
  if (!IsId(*id)) throw refuse(422, "bad_id", "\"batchId\" must be 8 to 64 letters, digits, '-' or '_'");
  auto events = b.find("events");
  if (events == b.end()) throw refuse(400, "missing_field", "\"events\" is required");
  if (!events->is_array()) throw refuse(400, "wrong_type", "\"events\" must be an array");
  if (events->empty() || events->size() > kMostEvents)
    throw refuse(422, "bad_batch_size", "a batch holds 1 to " + std::to_string(kMostEvents) + " events");

  std::vector<AnalyticsEvent> out;
  for (const json& e : *events) {
    if (!e.is_object()) throw refuse(400, "wrong_type", "every event must be an object");
    if (!e.contains("id") || !IsId(e["id"])) throw refuse(422, "bad_id", "every event needs an id of 8 to 64 letters");
    auto name = e.find("name");
    if (name == e.end() || !name->is_string()) throw refuse(400, "missing_field", "every event needs a \"name\"");
    const auto& known = KnownEvents();
    auto k = std::find_if(known.begin(), known.end(), [&](const auto& p) { return p.first == name->get_ref<const std::string&>(); });
    if (k == known.end()) throw refuse(422, "unknown_event", "no event named \"" + name->get<std::string>() + "\"");
    auto time = e.find("timeMs");
    if (time == e.end() || !time->is_number_integer() || time->get<int64_t>() < 0)
      throw refuse(400, "wrong_type", "\"timeMs\" must be the milliseconds since the epoch");
    auto user = e.find("user");
    if (user != e.end() && (!user->is_string() || user->get_ref<const std::string&>().size() > 64))
      throw refuse(400, "wrong_type", "\"user\" must be a user id");
    // Absent properties count as an empty object, which still faces the required list below: a
    // user_login without them is refused for its missing app_version.
    const json props = e.value("properties", json::object());
    if (!props.is_object() || props.size() > 16) throw refuse(400, "wrong_type", "\"properties\" must be an object");
    // Only strings of at most 256 bytes pass, so a number has to be sent as text, for example "5"
    // and not 5.
    for (auto p = props.begin(); p != props.end(); ++p)
      if (!p->is_string() || p->get_ref<const std::string&>().size() > 256)
        throw refuse(400, "wrong_type", "property \"" + p.key() + "\" must be a short string");
    // Only presence is tested: an empty string satisfies a required property, and extra properties
    // are kept.
    for (const std::string& required : k->second)
      if (!props.contains(required)) throw refuse(422, "missing_property", "\"" + name->get<std::string>() +
                                                                               "\" carries \"" + required + "\"");
    out.push_back({e["id"].get<std::string>(), name->get<std::string>(), user == e.end() ? "" : user->get<std::string>(),
                   time->get<int64_t>(), props.dump()});
  }
  // A false result is reported as a duplicate: the answer is still 200, with kept at 0, so a
  // client that resends a batch after losing the reply does not see an error.
  const bool kept = s_.store().AppendEvents(id->get<std::string>(), out);
  return {200, json{{"batchId", *id}, {"kept", kept ? out.size() : 0}, {"duplicate", !kept}}};
}

ServiceResponse AnalyticsApi::List(const ServiceRequest& r) {
  auto number = [&](const char* key, int64_t fallback, int64_t hi) -> int64_t {
    auto it = r.query.find(key);
    if (it == r.query.end()) return fallback;
    const std::string& v = it->second;
    // The limit of 9 digits is tested before stoll runs, so the conversion cannot overflow.
    // Allowing digits only also rules out signs and spaces.
    if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos || std::stoll(v) > hi)
      throw Service::Refusal{400, "bad_query", std::string("\"") + key + "\" is out of range"};
    return std::stoll(v);
  };
  // A limit of 0 is raised to 1, but 1001 is refused with 400 and not cut down to 1000. Without a
  // query the first 100 events are asked for.
  const int64_t skip = number("skip", 0, 100000000), limit = std::max<int64_t>(1, number("limit", 100, 1000));
  json out = json::array();
  for (const AnalyticsEvent& e : s_.store().Events(skip, limit))
    out.push_back({{"id", e.id}, {"name", e.name}, {"user", e.user}, {"timeMs", e.timeMs},
                   {"properties", json::parse(e.properties, nullptr, false)}});
  return {200, json{{"events", out}}};
}

}  // namespace devservices
