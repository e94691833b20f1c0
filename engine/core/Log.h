#pragma once
// The engine's log: plain, warning and error lines, UTF-8, to the console and to a file.
// Tests capture the lines through Debug::Capture.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view msg);
  static void LogWarning(std::string_view msg);
  static void LogError(std::string_view msg);
  template <class... A>
  static void LogFormat(fmt::format_string<A...> f, A&&... a) { Log(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void LogWarningFormat(fmt::format_string<A...> f, A&&... a) { LogWarning(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void LogErrorFormat(fmt::format_string<A...> f, A&&... a) { LogError(fmt::format(f, std::forward<A>(a)...)); }

  /// Also writes every line to this file (appending). Empty closes it.
  static bool SetLogFile(const std::string& path);
  /// Console output on or off (tests turn it off to keep their output readable).
  static void SetConsole(bool on);

  /// Keeps lines in memory while alive (nesting allowed).
  class Capture {
   public:
    Capture();
    ~Capture();
    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

   private:
    friend class Debug;
    std::vector<LogLine> lines_;
  };

 private:
  static void Write(LogLevel level, std::string_view msg);
};

}  // namespace engine
