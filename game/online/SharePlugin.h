#pragma once
// The game's own share plug-in, as the game calls it. On Android it is the Java class
// "com.morvane.common.PluginInstance" reached through the engine's Android bridge (AndroidSharePlugin); on a
// desktop it is DesktopSharePlugin. Made with no arguments; the platform's current activity is handed to it through
// the static SetActivity before Share. Share answers kShared, kStoreAppMissing or any other value
// for "the store SDK cannot share".
#include <functional>
#include <memory>
#include <string>

/// The platform's current activity as the plug-in receives it: on a desktop the picture just saved and
/// its folder. Released (ended) when the sharing ends, whether it succeeded or not.
struct ShareActivity {
  std::string picture;
  std::string folder;
};

class SharePlugin {
 public:
  virtual ~SharePlugin() = default;

  /// The Android class that stands behind this interface.
  static constexpr const char* kClassName = "com.morvane.common.PluginInstance";
  static constexpr int kShared = 0;
  static constexpr int kStoreAppMissing = -1;

  /// "Add": answers a number the game only logs (the desktop one: how many of the game's screenshots the
  /// pictures folder holds).
  virtual int Add() = 0;
  /// "Share": shares the activity's picture; kShared, kStoreAppMissing, or another value when it cannot.
  virtual int Share() = 0;

  /// Hands the current activity to the plug-in (null releases it).
  static void SetActivity(const ShareActivity* activity) { activity_ = activity; }
  /// The activity handed over, or null.
  static const ShareActivity* activity() { return activity_; }

  /// A new plug-in object of this platform (Android's, else the desktop's); tests may put another maker in
  /// its place (null goes back).
  static std::unique_ptr<SharePlugin> Create();
  /// Where the screenshot to share is saved: the data folder on Android (the plug-in shares the newest
  /// there), the user's pictures folder on a desktop.
  static std::string PictureFolder();
  static void SetMaker(std::function<std::unique_ptr<SharePlugin>()> maker);

 private:
  static inline const ShareActivity* activity_ = nullptr;
};
