/*
 * Decides whether a player may play now and for how long, from an age band, the time in China, a
 * set of holidays and the minutes already played today. ChinaTime turns UTC milliseconds into
 * calendar fields, and its Date text is what Check looks up among the holidays.
 */
#include "online/Compliance.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "services/devservices/Settings.h"

// A replaceable function, so the source of the current time can be swapped.
std::function<int64_t()> Compliance::clock = [] {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
};

ChinaTime ChinaTime::FromUtcMs(int64_t utcMs) {
  const int64_t ms = utcMs + 8LL * 3600 * 1000;
  int64_t days = ms / 86400000, rest = ms % 86400000;
  // Division rounds towards zero, so times before 1970 need a step back: -1 ms gives day 0 and
  // rest -1, corrected to day -1 and rest 86399999.
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  ChinaTime t;
  t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  // Counts days from 1 March of year 0, so a leap day falls at the end of its year. For day 0, z
  // is 719468, era 4, yoe 369, doy 306 and mp 10, which gives 1 January 1970.
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  return t;
}

// Zero-padded to the same form as the holiday entries, which are compared as text.
std::string ChinaTime::Date() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

ComplianceAnswer Compliance::Check(const std::string& ageBand, const ChinaTime& now,
                                   const std::set<std::string>& holidays, int minutesToday) {
  if (ageBand == "adult") return {kAllowed, -1};
  if (ageBand != "minor") return {kRealNameClosed, 0};
  // Weekdays count from Sunday as 0, so these are Friday, Saturday and Sunday.
  const bool playDay = now.weekday == 5 || now.weekday == 6 || now.weekday == 0 || holidays.count(now.Date()) > 0;
  if (!playDay || now.hour != 20) return {kCurfew, 0};
  // The hour is 20 here, so this is 1 to 3600 seconds: 20:15:30 leaves 2670. The smaller of this
  // and the day's remaining allowance is returned.
  const int64_t toNine = 3600 - (now.minute * 60 + now.second);
  const int64_t leftToday = static_cast<int64_t>(kMinorMinutesPerDay - minutesToday) * 60;
  if (leftToday <= 0) return {kDurationLimit, 0};
  return {kAllowed, std::min(toNine, leftToday)};
}

const std::set<std::string>& Compliance::Holidays() {
  // Built on the first call and kept, so later changes to the holiday file are not seen in this
  // run.
  static const std::set<std::string> days = [] {
    std::set<std::string> d;
    char buf[48];
    for (int y = 2024; y <= 2030; ++y)
      for (const char* md : {"01-01", "05-01", "05-02", "10-01", "10-02", "10-03"}) {
        std::snprintf(buf, sizeof buf, "%04d-%s", y, md);
        d.insert(buf);
      }
    // The lunar holidays move every year and their days off are fixed by each year's published
    // schedule: the days off of the Spring Festival, Qingming, the Dragon Boat Festival and the
    // Mid-Autumn Festival of the years whose schedules are out; later years come from the file.
    for (const char* day : {
             "2024-02-10", "2024-02-11", "2024-02-12", "2024-02-13", "2024-02-14", "2024-02-15", "2024-02-16",
             "2024-02-17", "2024-04-04", "2024-04-05", "2024-04-06", "2024-06-08", "2024-06-09", "2024-06-10",
             "2024-09-15", "2024-09-16", "2024-09-17",
             "2025-01-28", "2025-01-29", "2025-01-30", "2025-01-31", "2025-02-01", "2025-02-02", "2025-02-03",
             "2025-02-04", "2025-04-04", "2025-04-05", "2025-04-06", "2025-05-31", "2025-06-01", "2025-06-02",
             // Mid-Autumn (6 October) fell inside the National Day holiday, 1 to 8 October
             "2025-10-01", "2025-10-02", "2025-10-03", "2025-10-04", "2025-10-05", "2025-10-06", "2025-10-07",
             "2025-10-08"})
      d.insert(day);
    try {
      const std::string file = devservices::Settings("INKBLADE_SETTINGS").Get("INKBLADE_HOLIDAYS");
      std::ifstream in(file);
      std::string line;
      while (!file.empty() && std::getline(in, line))
        if (line.size() >= 10) d.insert(line.substr(0, 10));
    } catch (const std::exception&) {
    }
    return d;
  }();
  return days;
}
