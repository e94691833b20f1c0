/*
 * Loads NAME=value lines into a map once, at construction, and answers lookups from it after
 * asking the live environment on each call. GetInt builds on Get, so both keep one rule: an empty
 * value counts as unset and gives way to the next source, then to the fallback.
 */
#include "services/devservices/Settings.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace devservices {

namespace {
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}
}  // namespace

Settings::Settings(const std::string& fileVariable) {
  const char* path = std::getenv(fileVariable.c_str());
  if (!path || !*path) return;
  std::ifstream in(path);
  if (!in) throw std::runtime_error(std::string("cannot read the settings file ") + path);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos || Trim(line.substr(0, eq)).empty())
      throw std::runtime_error(std::string(path) + ":" + std::to_string(n) + ": expected NAME=value");
    // The first '=' splits the line, so "A = b=c" stores "b=c" under "A". A later line with the
    // same name replaces the earlier one.
    file_[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
}

Settings::Settings(std::map<std::string, std::string> values) : file_(std::move(values)), useEnvironment_(false) {}

std::string Settings::Get(const std::string& name, const std::string& fallback) const {
  if (useEnvironment_)
    if (const char* v = std::getenv(name.c_str()); v && *v) return v;
  auto it = file_.find(name);
  return it != file_.end() && !it->second.empty() ? it->second : fallback;
}

long long Settings::GetInt(const std::string& name, long long fallback) const {
  const std::string v = Get(name);
  if (v.empty()) return fallback;
  char* end = nullptr;
  const long long n = std::strtoll(v.c_str(), &end, 10);
  // strtoll stops at the first character it cannot use: "12x" leaves end on 'x' and is refused.
  if (!end || *end != '\0') throw std::runtime_error("the setting " + name + " is not a whole number");
  return n;
}

}  // namespace devservices
