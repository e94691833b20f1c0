#pragma once
// The application's persistent-data folder, opening a web address, and quitting.
#include <string>

namespace engine {

class Platform {
 public:
  /// The persistent-data folder exactly as the platform reports it: --data-dir as given, otherwise the
  /// per-user data folder without a trailing separator ("/home/u/.local/share/InkStudio/InkBlade").
  /// The folder is created if it is missing.
  static const std::string& persistentDataPath();
  /// Sets the folder, taken as given (a trailing separator is kept, none is added); "" goes back to
  /// the per-user folder. Creates it.
  static void SetPersistentDataPath(const std::string& dir);
  /// A file the engine keeps inside the data folder (the preference store): the folder, one
  /// separator, then `name`. The folder is created if it is missing.
  static std::string PathInDataFolder(const std::string& name);
  /// Opens a web address in the user's browser; false when that is not possible.
  static bool OpenURL(const std::string& url);
  /// Asks the engine to quit at the end of the frame.
  static void Quit();
};

}  // namespace engine
