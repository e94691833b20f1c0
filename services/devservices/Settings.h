#pragma once
// Deployment settings: the process environment first, then a settings file outside the repository
// whose path an environment variable names (lines "NAME=value"; '#' starts a comment). Secrets are
// read here and nowhere else, and no setting's value is ever logged.
#include <map>
#include <string>

namespace devservices {

class Settings {
 public:
  /// Reads the file named by the environment variable `fileVariable` when it is set; throws
  /// std::runtime_error naming the file (not its contents) when it cannot be read or has a bad line.
  explicit Settings(const std::string& fileVariable);
  /// Settings from these pairs alone (tests).
  explicit Settings(std::map<std::string, std::string> values);

  /// The setting's value, or `fallback` when it is unset or empty.
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  /// An integer setting; throws std::runtime_error naming the setting when it is not one.
  long long GetInt(const std::string& name, long long fallback) const;

 private:
  std::map<std::string, std::string> file_;
  bool useEnvironment_ = true;
};

}  // namespace devservices
