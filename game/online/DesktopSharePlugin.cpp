/*
 * Counts the screenshots in the activity's folder, and shares a picture through the clipboard and
 * the file manager.
 */
#include "online/DesktopSharePlugin.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

int DesktopSharePlugin::Add() {
  const ShareActivity* a = activity();
  if (!a) return 0;
  int n = 0;
  std::error_code ec;
  // A folder that cannot be opened sets ec and gives an end iterator, so the count stays 0.
  for (const auto& entry : std::filesystem::directory_iterator(a->folder, ec))
    if (entry.path().filename().string().rfind("kestruneScreenshot", 0) == 0 && entry.path().extension() == ".png") ++n;
  return n;
}

int DesktopSharePlugin::Share() {
  const ShareActivity* a = activity();
  std::error_code ec;
  if (!a || !std::filesystem::is_regular_file(a->picture, ec)) return 1;
  if (!engine::Platform::SetClipboardText(a->picture)) return 1;
  engine::Platform::OpenFolder(a->folder);
  return kShared;
}
