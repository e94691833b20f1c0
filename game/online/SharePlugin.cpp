/*
 * Chooses the share plug-in and the picture folder by platform at compile time, unless a maker has
 * been set, which then takes precedence.
 */
#include "online/SharePlugin.h"

#include "engine/platform/Platform.h"
#include "online/AndroidSharePlugin.h"
#include "online/DesktopSharePlugin.h"

namespace {
// A local static is built on first use, so SetMaker works even during static initialization.
std::function<std::unique_ptr<SharePlugin>()>& Maker() {
  static std::function<std::unique_ptr<SharePlugin>()> maker;
  return maker;
}
}  // namespace

std::unique_ptr<SharePlugin> SharePlugin::Create() {
  if (Maker()) return Maker()();
#ifdef __ANDROID__
  return std::make_unique<AndroidSharePlugin>();
#else
  return std::make_unique<DesktopSharePlugin>();
#endif
}

std::string SharePlugin::PictureFolder() {
#ifdef __ANDROID__
  return engine::Platform::persistentDataPath();
#else
  return engine::Platform::PicturesFolder();
#endif
}

void SharePlugin::SetMaker(std::function<std::unique_ptr<SharePlugin>()> maker) { Maker() = std::move(maker); }

