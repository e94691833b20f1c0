#pragma once
// A wall-clock time in China (UTC+8, no daylight saving) as the services' and compliance clocks count it.
#include <cstdint>
#include <ctime>

namespace online_test {

/// Milliseconds since the epoch of a time in China.
inline int64_t ChinaMs(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return (static_cast<int64_t>(timegm(&t)) - 8 * 3600) * 1000;
}

}  // namespace online_test
