/*
 * Decides whether a reward may be granted, from a JSON file with two tables: transaction ids with
 * their issue times, and counts per day and kind. Spend reads the file, checks both tables,
 * changes its copy in memory and writes it back whole; nothing is cached between calls. Both
 * methods find their day through ChinaDay.
 */
#include "online/AdRewardLedger.h"

#include <cstdio>

#include "online/ServicesClient.h"
#include "save/AtomicFile.h"

using nlohmann::json;

namespace {
constexpr int64_t kDayMs = 86400000;
constexpr int64_t kChinaOffsetMs = 8LL * 3600 * 1000;
}  // namespace

AdRewardLedger::AdRewardLedger(std::string path) : path_(std::move(path)) {}

std::string AdRewardLedger::ChinaDay(int64_t atMs) {
  // Days since the epoch to a civil date (proleptic Gregorian).
  int64_t z = (atMs + kChinaOffsetMs) / kDayMs + 719468;
  // Calendar arithmetic in 400-year eras of 146097 days, with years starting in March so that a
  // leap day falls last. For 0 ms, z is 719468, era 4 and doe 135080; this leads to yoe 369, doy
  // 306 and mp 10, hence 1970-01-01.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the previous March-based year, so they move one year up: 1969
  // becomes 1970 in the example.
  y += m <= 2;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  return buf;
}

int AdRewardLedger::GrantedOn(const std::string& kind, int64_t atMs) const {
  const json j = ServicesClient::ReadKeptJson(path_);
  if (!j.is_object() || !j.contains("days") || !j["days"].is_object()) return 0;
  const json& days = j["days"];
  const std::string day = ChinaDay(atMs);
  if (!days.contains(day) || !days[day].is_object()) return 0;
  return days[day].value(kind, 0);
}

AdRewardLedger::Outcome AdRewardLedger::Spend(const std::string& transactionId, const std::string& kind,
                                              int64_t issuedAtMs, int dailyCap) {
  json j = ServicesClient::ReadKeptJson(path_);
  if (!j.is_object()) j = json::object();
  if (!j.contains("transactions") || !j["transactions"].is_object()) j["transactions"] = json::object();
  if (!j.contains("days") || !j["days"].is_object()) j["days"] = json::object();
  json& transactions = j["transactions"];
  // This return and the OverCap one leave the file untouched, as changes so far are in memory.
  if (transactions.contains(transactionId)) return Outcome::Replayed;
  const std::string day = ChinaDay(issuedAtMs);
  json& today = j["days"][day];
  if (!today.is_object()) today = json::object();
  // With a cap of 3 the third reward passes at count 2 and the fourth stops at 3; a cap of 0 stops
  // the first.
  if (today.value(kind, 0) >= dailyCap) return Outcome::OverCap;

  today[kind] = today.value(kind, 0) + 1;
  transactions[transactionId] = issuedAtMs;
  // Old transactions and days go; a verification is never spent days after it was issued.
  const int64_t oldest = issuedAtMs - kKeepDays * kDayMs;
  for (auto it = transactions.begin(); it != transactions.end();)
    it = it->is_number_integer() && it->get<int64_t>() < oldest ? transactions.erase(it) : std::next(it);
  // Zero-padded year-month-day text sorts by date, so comparing strings is enough. A reward issued
  // on the 20th drops days before the 13th.
  const std::string oldestDay = ChinaDay(oldest);
  json& days = j["days"];
  for (auto it = days.begin(); it != days.end();) it = it.key() < oldestDay ? days.erase(it) : std::next(it);

  std::string error;
  if (!AtomicFile::Write(path_, j.dump() + "\n", error)) return Outcome::Unwritable;
  return Outcome::Granted;
}
