#include "engine/platform/Platform.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformBackend.h"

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
  return backend::OpenWebAddress(url);
}

void Platform::Quit() { Engine::RequestQuit(); }

}  // namespace engine
