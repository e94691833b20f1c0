#pragma once
// The seconds played today (China's date) on this device, kept across launches in the data folder
// ("playtime.json": the day and its seconds), so a minor's hour a day is not refreshed by quitting and
// starting again. Written whole or not at all; a malformed file is refused with a warning, counted from
// 0 and written afresh. The count is held here for the whole run of the application, so a scene change
// (whose managers come and go in any order) neither loses nor repeats any of it.
#include <string>

class PlayTimeToday {
 public:
  /// The seconds played on `date` ("YYYY-MM-DD"): the kept file's count when it is of that day, else 0
  /// (a new day starts over). The file is read once per data folder.
  static double Seconds(const std::string& date);
  /// Adds `seconds` played on `date` (a new day starts over first).
  static void Add(const std::string& date, double seconds);
  /// Writes the count to the data folder when it changed since the last write.
  static void Keep();
  /// The file in the current data folder.
  static std::string Path();

  /// Seconds of play between two writes of the count while playing.
  static constexpr double kKeepEverySeconds = 30;

 private:
  static void Load();
};
