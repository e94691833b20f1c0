#include "save/PlayerData.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/TypeRegistry.h"
#include "save/SaveClock.h"

using OJson = nlohmann::ordered_json;

namespace {

// ---- writing ----
OJson Encode(int v) { return v; }
OJson Encode(int64_t v) { return v; }
OJson Encode(float v) { return engine::JsonFloat(v); }
OJson Encode(const std::string& v) { return v; }
OJson Encode(const std::vector<int>& v) { return OJson(v); }
OJson Encode(const std::vector<Buff>& v) {
  OJson a = OJson::array();
  for (auto& b : v) a.push_back(OJson{{"type", static_cast<int>(b.type)}, {"amount", b.amount}});
  return a;
}

// ---- reading: each sets the value only when it can be used, else answers the reason ----
template <class I>
std::optional<I> Integer(const OJson& j) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned()) {
      auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return std::nullopt;
      return static_cast<I>(u);
    }
    auto s = j.get<int64_t>();
    if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max()) return std::nullopt;
    return static_cast<I>(s);
  }
  // A hand-edited file may hold 3.0 for 3; anything with a fraction is not a count.
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (std::floor(d) != d || d < static_cast<double>(std::numeric_limits<I>::min()) ||
        d > static_cast<double>(std::numeric_limits<I>::max()))
      return std::nullopt;
    return static_cast<I>(d);
  }
  return std::nullopt;
}

std::string Decode(const OJson& j, int& v) {
  auto i = Integer<int>(j);
  if (!i) return "expected an integer, found " + j.dump();
  v = *i;
  return {};
}
std::string Decode(const OJson& j, int64_t& v) {
  auto i = Integer<int64_t>(j);
  if (!i) return "expected an integer, found " + j.dump();
  v = *i;
  return {};
}
std::string Decode(const OJson& j, float& v) {
  if (!j.is_number()) return "expected a number, found " + j.dump();
  v = j.get<float>();
  return {};
}
std::string Decode(const OJson& j, std::string& v) {
  if (!j.is_string()) return "expected a string, found " + j.dump();
  v = j.get<std::string>();
  return {};
}
// Lists keep every usable element: one bad entry must not cost the player the others.
std::string Decode(const OJson& j, std::vector<int>& v) {
  if (!j.is_array()) return "expected an array, found " + j.dump();
  v.clear();
  std::string bad;
  for (auto& e : j) {
    if (auto i = Integer<int>(e)) v.push_back(*i);
    else bad += (bad.empty() ? "" : ", ") + e.dump();
  }
  return bad.empty() ? std::string() : "skipped entries that are not integers: " + bad;
}
std::string Decode(const OJson& j, std::vector<Buff>& v) {
  if (!j.is_array()) return "expected an array, found " + j.dump();
  v.clear();
  std::string bad;
  for (auto& e : j) {
    Buff b;
    bool ok = e.is_object();
    if (ok && e.contains("type")) {
      auto t = Integer<int>(e["type"]);
      ok = t.has_value();
      if (ok) b.type = static_cast<BuffType>(*t);
    }
    if (ok && e.contains("amount")) {
      auto a = Integer<int>(e["amount"]);
      ok = a.has_value();
      if (ok) b.amount = *a;
    }
    if (ok) v.push_back(b);
    else bad += (bad.empty() ? "" : ", ") + e.dump();
  }
  return bad.empty() ? std::string() : "skipped entries that are not buffs: " + bad;
}

}  // namespace

PlayerData::PlayerData() {
  saveDataTime = SaveClock::Now();
  saveDataTimeDebug = SaveClock::ShortDateTime(saveDataTime);
}

OJson PlayerData::ToJson() const {
  OJson j = OJson::object();
  ForEachMember(*this, [&](const char* name, const auto& v) { j[name] = Encode(v); });
  return j;
}

std::string PlayerData::ToText() const {
  // Labels come from files a person may have edited; an invalid UTF-8 byte is replaced rather than
  // making the save throw.
  return ToJson().dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

PlayerData PlayerData::FromJson(const OJson& j, ReadReport& report) {
  PlayerData d;
  ForEachMember(d, [&](const char* name, auto& v) {
    auto it = j.find(name);
    if (it == j.end()) {
      report.missing.emplace_back(name);
      return;
    }
    // Each reader changes the member only with a usable value (lists keep their usable entries).
    std::string why = Decode(*it, v);
    if (!why.empty()) report.problems.push_back(std::string(name) + ": " + why);
  });
  return d;
}
