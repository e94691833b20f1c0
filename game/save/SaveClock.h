#pragma once
// Wall-clock time for the save record: the write stamp, the daily sign-in and file-name stamps.
// Local dates follow the process time zone (TZ), so a test can pin both the clock and the zone.
#include <cstdint>
#include <functional>
#include <string>

class SaveClock {
 public:
  /// Now as Unix seconds (UTC), from the system clock or the source a test installed.
  static int64_t Now();
  /// Replaces the time source; nullptr restores the system clock.
  static void SetSource(std::function<int64_t()> source);
  /// Whether a Unix time lies between 1970 and the end of 9999, the times the readers below answer for.
  static bool InRange(int64_t unixSeconds);
  /// The local calendar day of a Unix time as yyyymmdd (20240503); 0 for a time out of range.
  static int LocalDay(int64_t unixSeconds);
  /// Local short date immediately followed by local short time, as a Chinese device shows them:
  /// "2024/5/3" + "9:05" gives "2024/5/39:05". Empty for a time out of range.
  static std::string ShortDateTime(int64_t unixSeconds);
  /// Local time for file names: "20240503-090512" ("unknown-time" for a time out of range).
  static std::string FileStamp(int64_t unixSeconds);
};
