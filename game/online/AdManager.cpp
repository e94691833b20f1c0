/*
 * Runs one rewarded video at a time from the button press to the granted reward. LoadAd creates
 * the video and LoadVideo asks the service for it; the load listener then calls Play, and the
 * advert screen reports back through VideoShown, VideoFinished and VideoClosed. VideoFinished
 * starts VerifyVideo, whose answer must pass DeliverVerification and ReceiveVerification before
 * OnRewardVerify reaches Grant. The shared state is _tapRewardAd, the video now under way: answers
 * that belong to another one are dropped. Start must have found a media key before LoadAd or Play
 * will go ahead.
 */
#include "online/AdManager.h"

#include "combat/CharacterController.h"
#include "common/Link.h"
#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "level/LevelManager.h"
#include "menus/StartManager.h"
#include "online/AdRewardLedger.h"
#include "online/AdSettings.h"
#include "online/AdvertScreen.h"
#include "online/OnlineEvents.h"
#include "online/ServicesClient.h"
#include "online/TapTDSUserManager.h"
#include "services/devservices/AdService.h"
#include "services/devservices/Crypto.h"
#include "shop/StoreManager.h"

using engine::Debug;
using nlohmann::json;

namespace {

// The order is a contract: kind n is entry n - 1 here and in dailyCaps, so kind 2 is "coin" with
// its cap in dailyCaps[1]. The LoadAd wrappers pass these numbers as literals, so reordering the
// names would change what they request.
const std::vector<std::string>& RewardNames() {
  static const std::vector<std::string> names{"respawn", "coin", "buffManaMax", "buffManaRegen", "shopItem"};
  return names;
}

// A fresh ledger for each use costs nothing in consistency: it holds just the path, and Spend
// reads the file again each time.
AdRewardLedger Ledger() { return AdRewardLedger(engine::Platform::PathInDataFolder("ad_rewards.json")); }

// Named, not literal: a string literal inside a co_await expression trips GCC 12.
static const char* const kPost = "POST";
static const char* const kLoadTarget = "/v1/ads/rewarded/load";
static const char* const kCompleteTarget = "/v1/ads/rewarded/complete";

// The requests run unowned: their answers must still be seen (and logged as too late) when the player has
// left the scene of the manager that asked.
engine::Task LoadVideo(std::shared_ptr<AdManager::RewardVideo> video, int spaceId) {
  json body{{"spaceId", std::to_string(spaceId)}, {"rewardName", video->rewardName},
            {"rewardAmount", video->rewardAmount}, {"userId", video->userId}};
  // The coroutine has its own shared_ptr to the video, so the video and its listeners survive if
  // _tapRewardAd is reset or replaced while the answer is awaited.
  ServiceAnswer a = co_await ServicesClient::Request(kPost, kLoadTarget, body);
  // The manager can be destroyed during the wait. The listener holds a plain pointer to it, so
  // nothing may be called on the listener until this check has passed.
  AdManager* m = video->manager.get();
  if (!m) {
    Debug::LogWarning("广告加载结果到达时玩家已离开场景，已忽略");
    co_return;
  }
  if (video->disposed) {
    Debug::Log("广告加载结果到达时已有新的广告请求，已忽略");
    co_return;
  }
  if (!a.ok()) {
    video->loadListener->OnError(a.status, a.error());
    co_return;
  }
  video->adId = a.body.value("adId", "");
  video->videoMs = a.body.value("videoMs", static_cast<int64_t>(15000));
  // Must be set before the listener is told: OnRewardVideoAdLoad goes straight on to Play, which
  // refuses a video that is not marked loaded.
  video->loaded = true;
  video->loadListener->OnRewardVideoCached();
  video->loadListener->OnRewardVideoAdLoad();
}

// Sends the advert id and passes the answer on unjudged, failures included; DeliverVerification
// decides whether it still concerns anyone.
engine::Task VerifyVideo(std::shared_ptr<AdManager::RewardVideo> video) {
  json body = json::object();
  body["adId"] = video->adId;
  ServiceAnswer a = co_await ServicesClient::Request(kPost, kCompleteTarget, body);
  AdManager::DeliverVerification(video, a);
}

}  // namespace

// ---------------------------------------------------------------- listeners

void AdManager::RewardVideoAdLoadListener::OnError(int code, const std::string& message) {
  Debug::Log("广告加载出错");
  Debug::LogFormat("广告加载出错：{0} {1}", code, message);
  // This listener belongs to the video being let go; it stays alive through the rest of the method
  // because LoadVideo still holds that video.
  manager_->_tapRewardAd.reset();
  manager_->SetButtonsBusy(false);
  manager_->Message(message == "no_fill" ? "暂时没有可看的广告，请稍后再试" : "广告加载失败，请稍后再试");
}

void AdManager::RewardVideoAdLoadListener::OnRewardVideoCached() { Debug::Log("广告加载缓存"); }

void AdManager::RewardVideoAdLoadListener::OnRewardVideoAdLoad() {
  Debug::Log("广告加载完成");
  if (AdManager* m = AdManager::Instance()) m->Play();
}

void AdManager::RewardVideoInteractionListener::OnAdShow() { Debug::Log("广告显示"); }
void AdManager::RewardVideoInteractionListener::OnAdClose() { Debug::Log("广告关闭"); }
void AdManager::RewardVideoInteractionListener::OnVideoComplete() { Debug::Log("视频完成"); }
void AdManager::RewardVideoInteractionListener::OnVideoError() { Debug::Log("视频出错"); }
void AdManager::RewardVideoInteractionListener::OnSkippedVideo() { Debug::Log("跳过视频"); }

// The one way to Grant. ReceiveVerification calls it with true after all its checks; Refuse and a
// failed service answer call it with false, which just logs the code and the reason.
void AdManager::RewardVideoInteractionListener::OnRewardVerify(bool verified, int rewardAmount,
                                                               const std::string& rewardName, int code,
                                                               const std::string& message) {
  Debug::LogFormat("reward verify:{0},{1}", verified ? "True" : "False", rewardName);
  if (!verified) Debug::LogFormat("奖励未通过验证：{0} {1}", code, message);
  if (verified) manager_->Grant(rewardName, rewardAmount);
  Debug::Log("奖励验证完成");
}

// ---------------------------------------------------------------- life

void AdManager::Awake() {
  Singleton::Awake();
  common::Link<common::IRewardedVideo>::Register(this, gameObject());
}

void AdManager::OnDestroy() {
  common::Link<common::IRewardedVideo>::Unregister(this);
  // A request still in flight keeps the video alive beyond the manager; the mark tells its late
  // answer that the video no longer counts.
  if (_tapRewardAd) _tapRewardAd->disposed = true;
}

void AdManager::Start() {
  // The desktop asks for no device permissions. The advert service here is the developer services' own,
  // so the configuration is the deployment settings themselves; the privacy answers are this class's.
  const AdSettings settings = AdSettings::Read();
  mediaNameChinese = settings.mediaName;
  mediaId = settings.mediaId;
  mediaKey = settings.mediaKey;
  spaceId = settings.spaceId;
  // Without a key no verification could be checked, so initialised_ stays false and LoadAd turns
  // requests away before a video is watched for nothing. The key is also empty when the settings
  // could not be read.
  if (mediaKey.empty()) {
    Debug::LogError("广告服务没有媒体密钥，无法初始化");
    return;
  }
  initialised_ = true;
  Debug::Log("初始化完成");
}

// ---------------------------------------------------------------- requests

std::string AdManager::RewardName(int type) {
  // Kind 5 gives "shopItem"; 0 and 6 give an empty string instead of reading outside the list.
  return type >= 1 && type <= 5 ? RewardNames()[static_cast<size_t>(type - 1)] : std::string();
}

// The inverse of RewardName. Kinds start at 1, which leaves 0 free to mean unknown;
// ReceiveVerification relies on that.
int AdManager::RewardType(const std::string& name) {
  for (size_t i = 0; i < RewardNames().size(); ++i)
    if (RewardNames()[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

std::string AdManager::AdUserId() {
  if (TapTDSUserManager* users = TapTDSUserManager::Instance(); users && users->currentUser) return users->objectId;
  const std::string path = engine::Platform::PathInDataFolder("ad_user.json");
  if (json j = ServicesClient::ReadKeptJson(path); j.is_object() && j.contains("userId") && j["userId"].is_string())
    return j["userId"];
  // Reached when nobody is signed in and no usable id is kept. The new id is written to the data
  // folder so that later requests from this device carry the same one.
  const std::string id = "device-" + devservices::crypto::RandomHex(8);
  ServicesClient::WriteKept(path, json{{"userId", id}});
  return id;
}

void AdManager::LoadAd(int type, int count) {
  if (!initialised_) {
    Debug::Log("TapAd 需要先初始化!");
    Message("广告服务未就绪");
    return;
  }
  OnlineEvents::Track("ad_click", json::object());
  if (_tapRewardAd) {
    // The mark comes before the release because a pending request may still hold the old video,
    // and this is how its answer is recognised as stale. The screen's reports name no video and
    // act on whatever _tapRewardAd holds, so the old showing has to end before the new video takes
    // its place.
    _tapRewardAd->disposed = true;
    if (AdvertScreen* screen = advertScreen.get(); screen && screen->IsShowing()) screen->Hide();
    _tapRewardAd.reset();
  }
  auto video = std::make_shared<RewardVideo>();
  video->type = type;
  video->rewardName = RewardName(type);
  video->rewardAmount = count;
  // Fixed at request time: ReceiveVerification compares against this copy, so signing in or out
  // during the video does not change whom the answer must name.
  video->userId = AdUserId();
  video->manager = engine::Ref<AdManager>(this);
  video->loadListener = std::make_unique<RewardVideoAdLoadListener>(this);
  _tapRewardAd = video;
  SetButtonsBusy(true);
  Message("广告加载中…");
  LoadVideo(video, spaceId);
}

void AdManager::LoanAd_Reborn() { LoadAd(1, 0); }
void AdManager::LoadAd_MoneyAdd(int money) { LoadAd(2, money); }
void AdManager::LoadAd_ShopItem(int shopId) { LoadAd(5, shopId); }

void AdManager::PlayRewardedVideo(const std::string& reward) {
  if (reward == "respawn")
    LoanAd_Reborn();
  else
    LoadAd(RewardType(reward), 0);
}

void AdManager::Play() {
  if (!initialised_) {
    Debug::Log("TapAd 需要先初始化!");
    return;
  }
  if (!_tapRewardAd || !_tapRewardAd->loaded) {
    Debug::LogError("[AdManager] 未加载好视频,无法播放!");
    return;
  }
  AdvertScreen* screen = advertScreen.get();
  if (!screen) {
    Debug::LogError("[AdManager] 场景里没有广告画面，无法播放");
    // The listener is normally made when showing starts; here it is needed just to report the
    // error. Dropping the video and freeing the buttons lets the player ask again.
    _tapRewardAd->interactionListener = std::make_unique<RewardVideoInteractionListener>(this);
    _tapRewardAd->interactionListener->OnVideoError();
    _tapRewardAd.reset();
    SetButtonsBusy(false);
    return;
  }
  _tapRewardAd->interactionListener = std::make_unique<RewardVideoInteractionListener>(this);
  // The service gives milliseconds and the screen takes seconds: the default of 15000 becomes
  // 15.0.
  screen->Show(this, static_cast<float>(_tapRewardAd->videoMs) / 1000.0f);
}

// ---------------------------------------------------------------- the screen's reports

void AdManager::VideoShown() {
  if (_tapRewardAd && _tapRewardAd->interactionListener) _tapRewardAd->interactionListener->OnAdShow();
}

void AdManager::VideoFinished() {
  // The interaction listener exists from Play onwards, so a report that arrives before a video has
  // been shown, or after it was dropped, does nothing.
  if (!_tapRewardAd || !_tapRewardAd->interactionListener) return;
  _tapRewardAd->interactionListener->OnVideoComplete();
  // Verification is requested when the video ends, not when the screen closes, so the answer may
  // arrive on either side of VideoClosed.
  VerifyVideo(_tapRewardAd);
}

void AdManager::VideoClosed(bool finished) {
  if (!_tapRewardAd || !_tapRewardAd->interactionListener) return;
  if (!finished) {
    // Closed before its end: no verification is asked for and nothing is granted; the button works again.
    _tapRewardAd->interactionListener->OnSkippedVideo();
    _tapRewardAd->interactionListener->OnAdClose();
    _tapRewardAd->disposed = true;
    _tapRewardAd.reset();
    SetButtonsBusy(false);
    Message("广告未看完，未获得奖励");
    return;
  }
  // A finished video stays current here and the buttons stay busy, since ReceiveVerification still
  // needs it. If the answer came first, _tapRewardAd is already empty and the check at the top has
  // returned.
  _tapRewardAd->interactionListener->OnAdClose();
}

// ---------------------------------------------------------------- verification

void AdManager::DeliverVerification(const std::shared_ptr<RewardVideo>& video, const ServiceAnswer& answer) {
  AdManager* m = video->manager.get();
  if (!m) {
    Debug::LogWarning("广告奖励验证到达时玩家已离开场景，不予发放：" + video->rewardName);
    return;
  }
  // Compares the object itself, not its contents: a second request for the same reward is a
  // different video and cannot collect the first one's answer.
  if (video->disposed || m->_tapRewardAd != video) {
    Debug::LogWarning("广告奖励验证到达时该广告已被取代，不予发放：" + video->rewardName);
    return;
  }
  if (!answer.ok()) {
    // Valid after the reset below, because the caller's `video` keeps the listener's owner alive.
    RewardVideoInteractionListener* listener = video->interactionListener.get();
    m->_tapRewardAd.reset();
    m->SetButtonsBusy(false);
    m->Message("奖励未能发放，请稍后再试");
    if (listener) listener->OnRewardVerify(false, 0, video->rewardName, answer.status, answer.error());
    return;
  }
  // An answer without a "verification" entry becomes an empty object, which is then refused as
  // incomplete.
  m->ReceiveVerification(answer.body.value("verification", json::object()));
}

// Common end of a refused verification: the video is moved out, so nothing is left waiting and the
// buttons work again, while the local pointer keeps its listener alive for the final report. `why`
// goes to the log, `shown` to the player.
void AdManager::Refuse(const std::string& why, const std::string& shown) {
  Debug::LogWarning("广告奖励验证未通过（" + why + "），不予发放");
  std::shared_ptr<RewardVideo> video = std::move(_tapRewardAd);
  SetButtonsBusy(false);
  Message(shown);
  if (video && video->interactionListener)
    video->interactionListener->OnRewardVerify(false, 0, video->rewardName, 403, why);
}

bool AdManager::ReceiveVerification(const json& v) {
  // Own copy, since _tapRewardAd is reset before the listener is used at the end.
  const std::shared_ptr<RewardVideo> video = _tapRewardAd;
  if (!video || !video->loaded) {
    Debug::LogWarning("广告奖励验证未通过（没有等待验证的广告），不予发放");
    return false;
  }
  // The order inside matters: operator[] on a const json is undefined for a missing key, so
  // contains() has to come first.
  auto text = [&](const char* key) { return v.is_object() && v.contains(key) && v[key].is_string(); };
  auto number = [&](const char* key) { return v.is_object() && v.contains(key) && v[key].is_number_integer(); };
  if (!text("transactionId") || !text("userId") || !text("rewardName") || !text("adId") || !text("signature") ||
      !number("rewardAmount") || !number("issuedAt") || v["transactionId"].get_ref<const std::string&>().empty()) {
    Refuse("验证内容不完整", "奖励未能发放");
    return false;
  }
  // The signature is recomputed from the received content under the media key, before any of its
  // values is acted on.
  const std::string expected = devservices::AdService::Sign(mediaKey, v);
  if (mediaKey.empty() || !devservices::crypto::SameSecret(v["signature"].get<std::string>(), expected)) {
    Refuse("签名不符", "奖励未能发放");
    return false;
  }
  if (v["userId"] != video->userId || v["adId"] != video->adId) {
    Refuse("验证不属于本次广告请求", "奖励未能发放");
    return false;
  }
  const std::string name = v["rewardName"];
  const int type = RewardType(name);
  if (type == 0 || name != video->rewardName) {
    Refuse("未知的奖励类型：" + name, "奖励未能发放");
    return false;
  }
  // Compared as 64 bits, so a huge number cannot wrap into a match; equality with the requested
  // int also makes the narrowing cast at the end lossless.
  const int64_t amount = v["rewardAmount"];
  if (amount != video->rewardAmount) {
    Refuse("奖励数量与请求不符", "奖励未能发放");
    return false;
  }
  // Has to precede Spend: once the transaction id is recorded, a reward without a receiver would
  // be lost for good.
  if (!ReceiverPresent(name)) {
    Refuse("本场景没有该奖励的接收者：" + name, "奖励未能发放");
    return false;
  }
  // A kind with no entry in dailyCaps gets cap 0, which Spend answers with OverCap. With the
  // default list, kind 5 reads entry 4 and gets 3.
  const int cap = static_cast<size_t>(type) <= dailyCaps.size() ? dailyCaps[static_cast<size_t>(type - 1)] : 0;
  // Last of the checks because it is the one that leaves a trace: a refusal further up leaves the
  // transaction id unspent.
  switch (Ledger().Spend(v["transactionId"], name, v["issuedAt"], cap)) {
    case AdRewardLedger::Outcome::Granted:
      break;
    case AdRewardLedger::Outcome::Replayed:
      Refuse("交易号已使用过", "该奖励已经发放过");
      return false;
    case AdRewardLedger::Outcome::OverCap:
      Refuse("今日该奖励已达上限", "今日此类奖励已达上限");
      return false;
    case AdRewardLedger::Outcome::Unwritable:
      Refuse("无法记录交易", "奖励未能发放，请稍后再试");
      return false;
  }
  // Cleared before the reward is handed out, so a repeated delivery finds no video waiting.
  _tapRewardAd.reset();
  SetButtonsBusy(false);
  Message("");
  video->interactionListener->OnRewardVerify(true, static_cast<int>(amount), name, 0, "");
  return true;
}

// Mirrors the receivers used in Grant. A new reward kind needs an entry here, in Grant, in
// RewardNames and in dailyCaps, or it is refused or grants nothing.
bool AdManager::ReceiverPresent(const std::string& name) {
  if (name == "respawn" || name == "buffManaMax" || name == "buffManaRegen")
    return CharacterController::Instance() != nullptr;
  if (name == "coin") return StartManager::Present();
  if (name == "shopItem") return StoreManager::Instance() != nullptr;
  return false;
}

// The meaning of `rewardAmount` depends on the kind: coins or mana to add, nothing for "respawn",
// and for "shopItem" the item rather than a count, so LoadAd_ShopItem(2) ends in
// UnlockShopItem(2).
void AdManager::Grant(const std::string& rewardName, int rewardAmount) {
  CharacterController* player = CharacterController::Instance();
  if (rewardName == "respawn") {
    if (player) player->Respawn();
    if (LevelManager::Present()) LevelManager::Instance()->AdRebornVerify();
  } else if (rewardName == "coin") {
    if (StartManager::Present()) StartManager::Instance()->AddCoins(rewardAmount);
  } else if (rewardName == "buffManaMax") {
    if (player) player->manaMax += static_cast<float>(rewardAmount);
  } else if (rewardName == "buffManaRegen") {
    if (player) player->manaRegen += static_cast<float>(rewardAmount);
  } else if (rewardName == "shopItem") {
    if (StoreManager* store = StoreManager::Instance()) store->UnlockShopItem(rewardAmount);
  }
}

// ---------------------------------------------------------------- the buttons

void AdManager::SetButtonsBusy(bool busy) {
  for (const engine::Ref<engine::ui::Button>& b : adButtons)
    if (engine::ui::Button* button = b.get()) button->set_interactable(!busy);
}

void AdManager::Message(const std::string& text) {
  if (AdvertScreen* screen = advertScreen.get()) screen->ShowMessage(text);
}

void AdManager::Reflect(engine::TypeBuilder<AdManager>& t) {
  // The media key is not a field of the scene data or the state dump: it comes from the settings only.
  t.Field("mediaNameChinese", &AdManager::mediaNameChinese)
      .Field("mediaId", &AdManager::mediaId)
      .Field("spaceId", &AdManager::spaceId)
      .Field("advertScreen", &AdManager::advertScreen)
      .Field("adButtons", &AdManager::adButtons)
      .Field("dailyCaps", &AdManager::dailyCaps)
      .Method("LoanAd_Reborn", &AdManager::LoanAd_Reborn)
      .Method("LoadAd_MoneyAdd", &AdManager::LoadAd_MoneyAdd)
      .Method("LoadAd_ShopItem", &AdManager::LoadAd_ShopItem)
      .Method("Play", &AdManager::Play);
}
