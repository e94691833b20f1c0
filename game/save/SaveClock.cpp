/*
 * Supplies the current time from one replaceable source and turns Unix seconds into local dates
 * and text, with each conversion checking InRange before it breaks the time down through Local.
 */
#include "save/SaveClock.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace {
// Built on the first call, so it is ready even during another file's static initialization; while
// it is empty, Now uses the system clock.
std::function<int64_t()>& Source() {
  static std::function<int64_t()> s;
  return s;
}
std::tm Local(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}
}  // namespace

int64_t SaveClock::Now() {
  if (auto& s = Source()) return s();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void SaveClock::SetSource(std::function<int64_t()> source) { Source() = std::move(source); }

bool SaveClock::InRange(int64_t unixSeconds) {
  constexpr int64_t kEndOf9999 = 253402300799;  // 9999-12-31 23:59:59 UTC
  return unixSeconds >= 0 && unixSeconds <= kEndOf9999;
}

int SaveClock::LocalDay(int64_t unixSeconds) {
  if (!InRange(unixSeconds)) return 0;
  std::tm tm = Local(unixSeconds);
  // tm counts years from 1900 and months from 0: 124, 4 and 3 give 20240000 + 500 + 3 = 20240503.
  return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

std::string SaveClock::ShortDateTime(int64_t unixSeconds) {
  if (!InRange(unixSeconds)) return {};
  std::tm tm = Local(unixSeconds);
  return fmt::format("{}/{}/{}{}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
}

std::string SaveClock::FileStamp(int64_t unixSeconds) {
  if (!InRange(unixSeconds)) return "unknown-time";
  std::tm tm = Local(unixSeconds);
  // Zero padding keeps the unseparated fields readable: 9:05:12 becomes 090512.
  return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min, tm.tm_sec);
}
