#pragma once
// The application's persistent-data folder, opening a web address, and quitting.
#include <string>

namespace engine {

class Platform {
 public:
  /// The persistent-data folder, ending with a separator ("/home/u/.local/share/studio/game/").
  /// Set by --data-dir; otherwise the platform's per-user data folder. Created on first use.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(const std::string& dir);
  /// Opens a web address in the user's browser; false when that is not possible.
  static bool OpenURL(const std::string& url);
  /// Asks the engine to quit at the end of the frame.
  static void Quit();
};

}  // namespace engine
