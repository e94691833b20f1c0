#pragma once
// The key-value preference store: integers, floats and strings by key, kept in an SQLite file inside the
// persistent-data folder (prefs.sqlite). Each write is committed at once, so nothing is lost on a crash.
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes are already durable; kept for callers that expect it.
  static void Save() {}
  /// Closes the store (it reopens on the next use, e.g. after the data folder changed).
  static void Close();
};

}  // namespace engine
