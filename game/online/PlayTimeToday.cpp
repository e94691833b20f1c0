/*
 * Keeps one count of played seconds, tied to a single date, in a static object that the methods
 * share. Each read, addition or write first passes through Load, which reads the file only when
 * the data folder differs from the one already read. Add changes the count in memory only, and
 * Keep brings it to disk.
 */
#include "online/PlayTimeToday.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "save/AtomicFile.h"

using engine::Debug;

namespace {

struct Count {
  std::string folder;  // the data folder the count was read from ("" until read)
  std::string date;
  double seconds = 0;
  double kept = -1;  // the seconds last written (-1: the file must be written)
  std::string keptDate;
};

Count& C() {
  static Count c;
  return c;
}

bool IsDate(const std::string& s) {
  // The length is tested first, so the fixed positions read afterwards exist.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

std::string PlayTimeToday::Path() { return engine::Platform::PathInDataFolder("playtime.json"); }

void PlayTimeToday::Load() {
  Count& c = C();
  const std::string folder = engine::Platform::PathInDataFolder("");
  if (c.folder == folder) return;
  c = Count{};
  // Set before the read, so a missing or refused file is not read again at each call.
  c.folder = folder;
  std::string text, error;
  const std::string path = Path();
  const AtomicFile::ReadResult r = AtomicFile::Read(path, text, error);
  if (r == AtomicFile::ReadResult::Missing) return;
  std::string why;
  if (r == AtomicFile::ReadResult::Failed) {
    why = error;
  } else {
    try {
      const nlohmann::json j = engine::ParseJsonText(path, text);
      const auto date = j.is_object() ? j.find("date") : j.end();
      const auto seconds = j.is_object() ? j.find("seconds") : j.end();
      // The order matters: the date and seconds are dereferenced only once the earlier tests have
      // shown that they exist and have the right type.
      if (!j.is_object()) why = "not an object";
      else if (date == j.end() || !date->is_string() || !IsDate(date->get<std::string>())) why = "no \"date\" YYYY-MM-DD";
      else if (seconds == j.end() || !seconds->is_number()) why = "no \"seconds\" number";
      else if (!std::isfinite(seconds->get<double>()) || seconds->get<double>() < 0 || seconds->get<double>() > 86400)
        why = "\"seconds\" outside 0 to 86400";
      if (why.empty()) {
        c.date = c.keptDate = date->get<std::string>();
        c.seconds = c.kept = seconds->get<double>();
        return;
      }
    } catch (const engine::DataError& e) {
      why = e.what();
    }
  }
  Debug::LogWarning("play time today: " + path + " is refused (" + why + "); counted from 0 and written afresh");
  c.kept = -1;  // the next Keep() writes a sound file over it
}

double PlayTimeToday::Seconds(const std::string& date) {
  Load();
  const Count& c = C();
  return c.date == date ? c.seconds : 0;
}

void PlayTimeToday::Add(const std::string& date, double seconds) {
  Load();
  Count& c = C();
  if (c.date != date) {
    c.date = date;
    c.seconds = 0;
  }
  // A negative amount adds nothing, and the sum stops at a full day, the most Load accepts: 86390
  // plus 30 gives 86400.
  c.seconds = std::min(86400.0, c.seconds + std::max(0.0, seconds));
}

void PlayTimeToday::Keep() {
  Load();
  Count& c = C();
  if (c.date.empty()) return;  // nothing counted yet: a refused file is written afresh with the first count
  if (c.kept == c.seconds && c.keptDate == c.date) return;
  // Rounded to milliseconds in the file only, so 12.34567 is written as 12.346 while the count in
  // memory stays exact.
  const nlohmann::json j{{"date", c.date}, {"seconds", std::round(c.seconds * 1000) / 1000}};
  std::string error;
  if (!AtomicFile::Write(Path(), j.dump() + "\n", error)) {
    Debug::LogError("play time today: cannot write " + Path() + ": " + error);
    // The kept values stay as they were, so the next Keep tries again.
    return;
  }
  c.kept = c.seconds;
  c.keptDate = c.date;
}
