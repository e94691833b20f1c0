// The desktop back end (Linux): SDL's per-user folder and opener, the program's folder from SDL, the
// content beside the program or in the package's layout, and the Debian font packages' files. There is no
// share plug-in on the desktop.
#ifndef __ANDROID__

#include <SDL.h>

#include "engine/platform/PlatformBackend.h"

namespace engine::backend {

namespace {
std::string TakeSdlString(char* s) {
  if (!s) return "";
  std::string out(s);
  SDL_free(s);
  return out;
}
}  // namespace

std::string UserDataFolder() { return TakeSdlString(SDL_GetPrefPath("InkStudio", "InkBlade")); }

// SDL_GetBasePath is the folder of the program file itself (symbolic links to it resolved), whatever the
// working folder is.
std::string InstalledContentFolder() { return Platform::ContentBesideProgram(TakeSdlString(SDL_GetBasePath())); }

bool OpenWebAddress(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

std::string FontFile(Platform::FontRole role) {
  // fonts-wqy-microhei and fonts-arphic-ukai, dependencies of the package.
  return role == Platform::FontRole::Title ? "/usr/share/fonts/truetype/arphic/ukai.ttc"
                                           : "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

Platform::SharePluginAnswer RunSharePlugin() {
  Platform::SharePluginAnswer a;
  a.failure = "the share plug-in is Android's; this desktop build has none";
  return a;
}

}  // namespace engine::backend

#endif  // !__ANDROID__
