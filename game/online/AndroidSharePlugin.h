#pragma once
// The share plug-in of Android: the Java class com.morvane.common.PluginInstance, which the engine's
// Android bridge runs whole (made, "Add", the activity handed over, "Share", all released) the first time
// the game asks it anything; the answers are then handed back call by call. It shares the newest
// screenshot in the data folder.
#include <string>

#include "engine/platform/Platform.h"
#include "online/SharePlugin.h"

class AndroidSharePlugin : public SharePlugin {
 public:
  /// "Add"'s answer; throws std::runtime_error with the bridge's reason when the plug-in could not be run.
  int Add() override;
  /// "Share"'s answer; throws as Add does.
  int Share() override;

 private:
  const engine::Platform::SharePluginAnswer& Ran();
  bool ran_ = false;
  engine::Platform::SharePluginAnswer answer_;
};
