#pragma once
// What one platform's back end supplies to Platform. Each back end is one file (PlatformDesktop.cpp,
// PlatformAndroid.cpp) and exactly one of them is compiled for a target; everything else in
// engine/platform is the same on every platform.
#include <string>

#include "engine/platform/Platform.h"

namespace engine::backend {

/// The per-user data folder as the system gives it (a trailing separator or not); "" when it has none.
std::string UserDataFolder();
/// The content the game was installed with, as a folder of files; "" when none was (a build run from the
/// source tree keeps its own content root).
std::string InstalledContentFolder();
/// Hands a web address (already checked to be one) to the system's opener; false when it cannot.
bool OpenWebAddress(const std::string& url);
/// The font file of the UI texts or of the titles.
std::string FontFile(Platform::FontRole role);
/// Runs the game's own share plug-in once; on a platform without it, says so in the answer's failure.
Platform::SharePluginAnswer RunSharePlugin();

}  // namespace engine::backend
