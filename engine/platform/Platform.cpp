#include "engine/platform/Platform.h"

#include <SDL.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::string& DataPath() {
  static std::string p;
  return p;
}

// The per-user folder comes with a trailing separator; the game reports it without one.
std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

void MakeFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Debug::LogError("cannot create the data folder " + dir + ": " + ec.message());
}
}  // namespace

const std::string& Platform::persistentDataPath() {
  auto& p = DataPath();
  if (p.empty()) {
    char* pref = SDL_GetPrefPath("InkStudio", "InkBlade");
    if (pref) {
      p = WithoutTrailingSlash(pref);
      SDL_free(pref);
    } else {
      p = (std::filesystem::temp_directory_path() / "InkBlade").string();
      Debug::LogWarning("no per-user data folder; using " + p);
    }
  }
  // The save file lies beside the folder, in its parent: creating the folder makes both.
  std::error_code ec;
  if (!std::filesystem::is_directory(p, ec)) MakeFolder(p);
  return p;
}

void Platform::SetPersistentDataPath(const std::string& dir) {
  DataPath() = dir;
  if (!dir.empty()) MakeFolder(dir);
}

std::string Platform::PathInDataFolder(const std::string& name) {
  const std::string& folder = persistentDataPath();
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool Platform::OpenURL(const std::string& url) {
  // Only web addresses: nothing else may reach the system's opener.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Debug::LogError("OpenURL refused a non-web address");
    return false;
  }
  return SDL_OpenURL(url.c_str()) == 0;
}

void Platform::Quit() { Engine::RequestQuit(); }

}  // namespace engine
