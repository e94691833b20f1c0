#include "save/PlayerData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/TypeRegistry.h"
#include "save/SaveClock.h"

using OJson = nlohmann::ordered_json;

namespace {

// ---- writing ----
OJson Encode(bool v) { return v; }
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

// What a message shows of a bad value: never the whole of it (a hand-made file may hold a huge or deeply
// nested one), only its kind and size, or a scalar cut to a readable length.
std::string Brief(const OJson& j) {
  if (j.is_array()) return "an array of " + std::to_string(j.size());
  if (j.is_object()) return "an object of " + std::to_string(j.size()) + " members";
  std::string s = j.dump(-1, ' ', false, OJson::error_handler_t::replace);
  constexpr size_t kMax = 48;
  if (s.size() > kMax) {
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    s = s.substr(0, cut) + "…";
  }
  return s;
}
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
  if (!i) return "expected an integer, found " + Brief(j);
  v = *i;
  return {};
}
std::string Decode(const OJson& j, int64_t& v) {
  auto i = Integer<int64_t>(j);
  if (!i) return "expected an integer, found " + Brief(j);
  v = *i;
  return {};
}
std::string Decode(const OJson& j, bool& v) {
  if (!j.is_boolean()) return "expected true or false, found " + j.dump();
  v = j.get<bool>();
  return {};
}
std::string Decode(const OJson& j, float& v) {
  if (!j.is_number()) return "expected a number, found " + Brief(j);
  const double d = j.get<double>();
  // Beyond float's range the value would become an infinity (and be saved as 0): keep the default.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
    return "expected a number within float range, found " + Brief(j);
  v = static_cast<float>(d);
  return {};
}
std::string Decode(const OJson& j, std::string& v) {
  if (!j.is_string()) return "expected a string, found " + Brief(j);
  v = j.get<std::string>();
  return {};
}
// Lists keep every usable element: one bad entry must not cost the player the others.
std::string Decode(const OJson& j, std::vector<int>& v) {
  if (!j.is_array()) return "expected an array, found " + Brief(j);
  v.clear();
  std::string bad;
  for (auto& e : j) {
    if (auto i = Integer<int>(e)) v.push_back(*i);
    else bad += (bad.empty() ? "" : ", ") + Brief(e);
  }
  return bad.empty() ? std::string() : "skipped entries that are not integers: " + bad;
}
std::string Decode(const OJson& j, std::vector<Buff>& v) {
  if (!j.is_array()) return "expected an array, found " + Brief(j);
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
    else bad += (bad.empty() ? "" : ", ") + Brief(e);
  }
  return bad.empty() ? std::string() : "skipped entries that are not buffs: " + bad;
}

std::string Text(float v) { return OJson(engine::JsonFloat(v)).dump(); }

// The settings' ranges, applied after reading: a value outside is brought to the nearest allowed one.
void KeepInRange(const char* name, float& v, float lo, float hi, PlayerData::ReadReport& report) {
  const float kept = std::clamp(v, lo, hi);
  if (kept == v) return;
  report.adjusted.push_back(std::string(name) + ": " + Text(v) + " → " + Text(kept));
  v = kept;
}
void KeepOffered(const char* name, float& v, PlayerData::ReadReport& report) {
  const float kept = PlayerData::NearestTextScale(v);
  if (kept == v) return;
  report.adjusted.push_back(std::string(name) + ": " + Text(v) + " → " + Text(kept));
  v = kept;
}

}  // namespace

float PlayerData::ClampGameSpeed(float v) { return std::clamp(v, kGameSpeedMin, 1.0f); }

float PlayerData::NearestTextScale(float v) {
  float best = kTextScales[0];
  for (float s : kTextScales)
    if (std::fabs(s - v) < std::fabs(best - v)) best = s;
  return best;
}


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
  KeepInRange("settingSoundVolumeAll", d.settingSoundVolumeAll, 0.0f, 1.0f, report);
  KeepInRange("settingSoundVolumeBGM", d.settingSoundVolumeBGM, 0.0f, 1.0f, report);
  KeepInRange("settingSoundVolumeBreath", d.settingSoundVolumeBreath, 0.0f, 1.0f, report);
  KeepInRange("settingSoundVolumeVFX", d.settingSoundVolumeVFX, 0.0f, 1.0f, report);
  KeepInRange("SettingSfxAction", d.SettingSfxAction, 0.0f, 1.0f, report);
  KeepInRange("assistGameSpeed", d.assistGameSpeed, kGameSpeedMin, 1.0f, report);
  KeepOffered("assistTextScale", d.assistTextScale, report);
  return d;
}

void PlayerData::Add(int& counter, long long n) {
  const long long sum = static_cast<long long>(counter) + n;
  counter = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

void PlayerData::Repair(ReadReport& report) {
  auto notNegative = [&](const char* name, int& v) {
    if (v >= 0) return;
    report.problems.push_back(std::string(name) + ": " + std::to_string(v) + " is below 0, read as 0");
    v = 0;
  };
  notNegative("coins", coins);
  notNegative("unlockedStoryMode", unlockedStoryMode);
  notNegative("unlockedChallengeMode", unlockedChallengeMode);
  for (auto [name, v] : std::initializer_list<std::pair<const char*, int*>>{
           {"streak3Times", &streak3Times}, {"streak5Times", &streak5Times}, {"streak8Times", &streak8Times},
           {"streak10Times", &streak10Times}, {"streak15Times", &streak15Times}, {"DaoKillTimes", &DaoKillTimes},
           {"QiangKillTimes", &QiangKillTimes}, {"GongKillTimes", &GongKillTimes}, {"DunKillTimes", &DunKillTimes},
           {"RenzheKillTimes", &RenzheKillTimes}, {"totalEnemyKills", &totalEnemyKills},
           {"totalUltTimes", &totalUltTimes}, {"signInDays", &signInDays}})
    notNegative(name, *v);
  auto& done = finishedAchievement;
  const size_t before = done.size();
  std::sort(done.begin(), done.end());
  done.erase(std::unique(done.begin(), done.end()), done.end());
  if (done.size() != before)
    report.problems.push_back("finishedAchievement: " + std::to_string(before - done.size()) + " repeated entries dropped");
}
