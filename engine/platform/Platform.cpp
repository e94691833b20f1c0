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
std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}
}  // namespace

const std::string& Platform::persistentDataPath() {
  auto& p = DataPath();
  if (p.empty()) {
    char* pref = SDL_GetPrefPath("InkStudio", "InkBlade");
    if (pref) {
      p = WithSlash(pref);
      SDL_free(pref);
    } else {
      p = WithSlash((std::filesystem::temp_directory_path() / "InkBlade").string());
      Debug::LogWarning("no per-user data folder; using " + p);
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  return p;
}

void Platform::SetPersistentDataPath(const std::string& dir) {
  DataPath() = WithSlash(std::filesystem::absolute(dir).string());
  std::error_code ec;
  std::filesystem::create_directories(DataPath(), ec);
  if (ec) Debug::LogError("cannot create the data folder " + DataPath() + ": " + ec.message());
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
