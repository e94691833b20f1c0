#pragma once
// Play-time compliance for minors under the national rules: an adult plays any time; a minor only from
// 20:00 to 21:00 on Fridays, Saturdays, Sundays and public holidays, an hour a day at most; nobody plays
// without real-name verification. A pure function of the age band, the time in China, the holiday
// table and the minutes played today, so a test can hold the clock anywhere.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

/// A moment in China's time zone (UTC+8 all year).
struct ChinaTime {
  int year = 1970, month = 1, day = 1;
  int weekday = 4;  // 0 Sunday ... 6 Saturday
  int hour = 0, minute = 0, second = 0;

  /// The moment `utcMs` milliseconds after the epoch, in China.
  static ChinaTime FromUtcMs(int64_t utcMs);
  /// "YYYY-MM-DD".
  std::string Date() const;
};

struct ComplianceAnswer {
  int code;             // 500 play, 1030 outside the hours for minors, 1050 today's time is used, 9002 no real name
  int64_t secondsLeft;  // play left before the next refusal; -1 for no limit, 0 when refused
};

class Compliance {
 public:
  /// Codes of the answers.
  static constexpr int kAllowed = 500, kCurfew = 1030, kDurationLimit = 1050, kRealNameClosed = 9002;
  /// Minutes a minor may play on an allowed day.
  static constexpr int kMinorMinutesPerDay = 60;

  /// The answer for an account of `ageBand` ("adult", "minor", "unverified") at `now`, with `holidays`
  /// ("YYYY-MM-DD" days) and `minutesToday` already played.
  static ComplianceAnswer Check(const std::string& ageBand, const ChinaTime& now, const std::set<std::string>& holidays,
                                int minutesToday);
  /// The public holidays the game knows: the fixed-date ones of every year from 2024 to 2030, the days
  /// off of the lunar holidays of 2024 and 2025, and the days listed in the file the setting
  /// INKBLADE_HOLIDAYS names (one "YYYY-MM-DD" a line).
  static const std::set<std::string>& Holidays();
  /// The clock the check reads (milliseconds since the epoch); tests put their own.
  static std::function<int64_t()> clock;
};
