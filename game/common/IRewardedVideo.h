#pragma once
// Rewarded video adverts as the level run sees them. Provided by the advert manager while it lives;
// reached through common::Link<IRewardedVideo>, skipped when absent.
#include <string>

namespace common {

class IRewardedVideo {
 public:
  virtual ~IRewardedVideo() = default;

  /// Plays the rewarded video whose reward kind is named ("respawn", "coin", ...).
  virtual void PlayRewardedVideo(const std::string& reward) = 0;
  /// Requests and plays a rewarded video of reward kind `type` (1 respawn to 5 shop item) and count `count`.
  virtual void LoadAd(int type, int count) = 0;
};

}  // namespace common
