#pragma once
// The share plug-in of a desktop: no store app to share through, so sharing hands the saved picture to
// the user — its path goes to the clipboard and its folder opens in the file manager.
#include "online/SharePlugin.h"

class DesktopSharePlugin : public SharePlugin {
 public:
  /// The number of the game's screenshots in the activity's folder (0 without an activity).
  int Add() override;
  /// kShared once the path is on the clipboard (the folder is opened as well); 1 when there is no
  /// picture to share or the clipboard refuses it.
  int Share() override;
};
