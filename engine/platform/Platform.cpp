#include "engine/platform/Platform.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformBackend.h"
#include "engine/platform/Window.h"

// Where the package puts the content, seen from the folder of the installed program (set by the build
// from its install layout).
#ifndef GAME_CONTENT_FROM_PROGRAM
#define GAME_CONTENT_FROM_PROGRAM "../../share/inkblade/content"
#endif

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

bool HoldsContent(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "build_order.json", ec);
}
}  // namespace

const std::string& Platform::persistentDataPath() {
  auto& p = DataPath();
  if (p.empty()) {
    const std::string pref = backend::UserDataFolder();
    if (!pref.empty()) {
      p = WithoutTrailingSlash(pref);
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

std::string Platform::InstalledContentFolder() { return backend::InstalledContentFolder(); }

std::string Platform::ContentBesideProgram(const std::string& programFolder) {
  if (programFolder.empty()) return "";
  const std::filesystem::path program(programFolder);
  // The folder checked is the folder named: its ../ taken away by name, as the returned path reads.
  for (const std::filesystem::path& candidate : {program / "content", program / GAME_CONTENT_FROM_PROGRAM}) {
    const std::filesystem::path folder = candidate.lexically_normal();
    if (HoldsContent(folder)) return folder.string();
  }
  return "";
}

std::string Platform::FontFile(FontRole role) { return backend::FontFile(role); }

Platform::SharePluginAnswer Platform::RunSharePlugin() { return backend::RunSharePlugin(); }

bool Platform::OpenURL(const std::string& url) {
  // Only web addresses: nothing else may reach the system's opener.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Debug::LogError("OpenURL refused a non-web address");
    return false;
  }
  if (Window::headless() || !Window::isOpen()) {
    Debug::Log("无窗口运行，不打开网页：" + url);
    return true;
  }
  return backend::OpenWebAddress(url);
}

bool Platform::OpenFolder(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    Debug::LogError("OpenFolder: no folder " + dir);
    return false;
  }
  if (Window::headless() || !Window::isOpen()) {
    Debug::Log("无窗口运行，不打开文件夹：" + dir);
    return true;
  }
  return SDL_OpenURL(("file://" + dir).c_str()) == 0;
}

std::string Platform::PicturesFolder() {
  const char* home = std::getenv("HOME");
  const std::string homeDir = home && *home ? home : std::filesystem::temp_directory_path().string();
  // "$HOME/Pictures" or an absolute path, as the user-dirs file writes them.
  auto expand = [&](std::string v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = homeDir + v.substr(5);
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    return v;
  };
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env == '/') return expand(env);
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string dirs = (config && *config == '/' ? std::string(config) : homeDir + "/.config") + "/user-dirs.dirs";
  std::ifstream in(dirs);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("XDG_PICTURES_DIR=", 0) != 0) continue;
    const std::string v = expand(line.substr(17));
    if (!v.empty() && v.front() == '/') return v;
  }
  return homeDir + "/Pictures";
}

bool Platform::SetClipboardText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    Debug::LogWarning(std::string("the clipboard refused the text: ") + SDL_GetError());
    return false;
  }
  return true;
}

std::string Platform::ClipboardText() {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

void Platform::Quit() { Engine::RequestQuit(); }

}  // namespace engine
