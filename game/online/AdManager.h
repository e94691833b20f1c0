#pragma once
// Rewarded video adverts: requests a video with a reward name and amount from the advert service, plays it
// on the game's own advert screen as soon as it has loaded and, when the service's verification of a video
// watched to its end arrives, hands the reward to what grants it (the respawn, the start screen's coins,
// the shop's advert items, the mana buffs). A verification grants only when its HMAC signature under the
// media key is right, it answers the request this manager made (user, advert, kind and amount), its
// transaction id is new and the kind's daily cap is not reached; every refusal is logged and grants
// nothing. Adverts are shown only when the player asks for one. Provides common::IRewardedVideo.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/IRewardedVideo.h"
#include "common/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "online/ServiceAnswer.h"

namespace engine::ui {
class Button;
}
class AdvertScreen;

class AdManager : public common::Singleton<AdManager>, public common::IRewardedVideo {
 public:
  class RewardVideoAdLoadListener;
  class RewardVideoInteractionListener;

  /// One requested video (the advert service's rewarded-video object).
  struct RewardVideo {
    int type = 0;
    std::string rewardName;
    int rewardAmount = 0;
    std::string userId;
    std::string adId;       // the service's, once loaded
    int64_t videoMs = 0;    // its length, once loaded
    bool loaded = false;
    bool disposed = false;  // a newer request took its place, or it was closed
    engine::Ref<AdManager> manager;
    std::unique_ptr<RewardVideoAdLoadListener> loadListener;
    std::unique_ptr<RewardVideoInteractionListener> interactionListener;
  };

  /// The service's load events.
  class RewardVideoAdLoadListener {
   public:
    explicit RewardVideoAdLoadListener(AdManager* m) : manager_(m) {}
    /// The load failed (no fill is an error too); nothing plays.
    void OnError(int code, const std::string& message);
    void OnRewardVideoCached();
    /// Loaded: plays at once.
    void OnRewardVideoAdLoad();

   private:
    AdManager* manager_;
  };

  /// The service's events while a video shows, and its reward verification.
  class RewardVideoInteractionListener {
   public:
    explicit RewardVideoInteractionListener(AdManager* m) : manager_(m) {}
    void OnAdShow();
    void OnAdClose();
    void OnVideoComplete();
    void OnVideoError();
    void OnSkippedVideo();
    /// Grants the named reward when `verified`.
    void OnRewardVerify(bool verified, int rewardAmount, const std::string& rewardName, int code,
                        const std::string& message);

   private:
    AdManager* manager_;
  };

  void Awake() override;
  /// Initialises the advert service with the deployment settings.
  void Start() override;
  void OnDestroy() override;

  /// Requests a rewarded video of reward kind `type` (1 to 5) with reward count `count`, and plays it once loaded.
  void LoadAd(int type, int count) override;
  /// A respawn advert: LoadAd(1, 0).
  void LoanAd_Reborn();
  /// A coin advert of `money` coins: LoadAd(2, money).
  void LoadAd_MoneyAdd(int money);
  /// The shop's advert item of dress type `shopId` (1 cap, 2 cape, 3 sword): LoadAd(5, shopId).
  void LoadAd_ShopItem(int shopId);
  /// Shows the loaded video.
  void Play();
  /// IRewardedVideo: plays a video of the named reward kind ("respawn").
  void PlayRewardedVideo(const std::string& reward) override;

  /// The advert screen's reports: shown, played to its end, closed (early when not played to its end).
  void VideoShown();
  void VideoFinished();
  void VideoClosed(bool finished);

  /// Checks a verification against the current video and grants its reward when it passes; answers
  /// whether it granted. Refusals are logged with why.
  bool ReceiveVerification(const nlohmann::json& verification);
  /// Where a service answer to a verification goes: to the video's manager, or, when the player has left
  /// its scene since, nowhere (logged).
  static void DeliverVerification(const std::shared_ptr<RewardVideo>& video, const ServiceAnswer& answer);

  /// Privacy answers given to the advert service: every permission yes, no location or device ids, an adult profile.
  bool AllowLocation() const { return true; }
  bool AllowPhoneState() const { return true; }
  bool AllowWifiState() const { return true; }
  bool AllowWriteExternal() const { return true; }
  bool AllowAndroidId() const { return true; }
  bool AllowPermissionRecord() const { return true; }
  int ProfileRealAge() const { return 18; }

  /// True once the advert service is initialised.
  bool initialised() const { return initialised_; }
  /// The current video (null when none).
  const std::shared_ptr<RewardVideo>& CurrentVideo() const { return _tapRewardAd; }
  /// The reward name of kind `type`, "" outside 1 to 5.
  static std::string RewardName(int type);
  /// The kind number of a reward name, 0 when unknown.
  static int RewardType(const std::string& name);
  /// The user id adverts are asked for: the signed-in player's, else this device's advert id.
  static std::string AdUserId();

  static void Reflect(engine::TypeBuilder<AdManager>& t);

  // ---- fields, in declaration order ----
  std::string mediaNameChinese;  // a setting
  int mediaId = 0;               // a setting
  std::string mediaKey;          // a setting and a secret: never logged, dumped or saved
  int spaceId = 0;               // the rewarded-video space id, a setting
  std::shared_ptr<RewardVideo> _tapRewardAd;

  // ---- designer fields ----
  engine::Ref<AdvertScreen> advertScreen;
  /// The scene's advert buttons: not interactable while a request is under way.
  std::vector<engine::Ref<engine::ui::Button>> adButtons;
  /// Grants a day per reward kind, "respawn" to "shopItem".
  std::vector<int> dailyCaps{20, 10, 10, 10, 3};

 private:
  void SetButtonsBusy(bool busy);
  void Message(const std::string& text);
  /// Hands a verified reward to its receiver.
  void Grant(const std::string& rewardName, int rewardAmount);
  /// Whether the receiver of the reward is in this scene.
  static bool ReceiverPresent(const std::string& rewardName);
  void Refuse(const std::string& why, const std::string& shown);

  bool initialised_ = false;
};
