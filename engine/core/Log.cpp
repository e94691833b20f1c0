/*
 * Sends each log line, under one mutex, to a coloured stderr logger, an optional file logger and
 * the live Debug::Capture objects. The public calls funnel into Debug::Write, which reads the
 * shared LogState. The console logger is created by the first line that needs it, the file logger
 * by SetLogFile.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace engine {

namespace {
struct LogState {
  std::mutex m;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  bool consoleOn = true;
  // Not owned: a capture adds itself on construction and removes itself on destruction, so no
  // entry outlives its capture.
  std::vector<Debug::Capture*> captures;
};
// A function-local static is built on first use, so logging also works from other static
// initialisers.
LogState& State() {
  static LogState s;
  return s;
}
spdlog::level::level_enum ToSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    default: return spdlog::level::info;
  }
}
}  // namespace

void Debug::Log(std::string_view msg) { Write(LogLevel::Info, msg); }
void Debug::LogWarning(std::string_view msg) { Write(LogLevel::Warning, msg); }
void Debug::LogError(std::string_view msg) { Write(LogLevel::Error, msg); }

void Debug::Write(LogLevel level, std::string_view msg) {
  auto& s = State();
  std::lock_guard lk(s.m);
  if (s.consoleOn) {
    if (!s.console) {
      s.console = spdlog::stderr_color_mt("game");
      s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
    // The message is passed as an argument, so braces in it are printed and not read as format
    // fields.
    s.console->log(ToSpd(level), "{}", msg);
  }
  if (s.file) {
    s.file->log(ToSpd(level), "{}", msg);
    s.file->flush();
  }
  for (auto* c : s.captures) c->lines_.push_back({level, std::string(msg)});
}

bool Debug::SetLogFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lk(s.m);
  // spdlog registers loggers by name and refuses a duplicate, so the old one is dropped before the
  // name is used again.
  if (s.file) {
    spdlog::drop("game-file");
    s.file.reset();
  }
  if (path.empty()) return true;
  try {
    s.file = spdlog::basic_logger_mt("game-file", path, false);
    s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    return true;
  } catch (const spdlog::spdlog_ex&) {
    // A file that cannot be opened leaves file logging off, even if another file was open before.
    s.file.reset();
    return false;
  }
}

void Debug::SetConsole(bool on) {
  auto& s = State();
  std::lock_guard lk(s.m);
  s.consoleOn = on;
}

Debug::Capture::Capture() {
  auto& s = State();
  std::lock_guard lk(s.m);
  s.captures.push_back(this);
}
Debug::Capture::~Capture() {
  auto& s = State();
  std::lock_guard lk(s.m);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}
bool Debug::Capture::Contains(std::string_view text, LogLevel level) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}
bool Debug::Capture::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}
size_t Debug::Capture::Count(LogLevel level) const {
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace engine
