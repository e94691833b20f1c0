// Rewarded adverts as the player meets them, against the embedded advert service: the failure panel's
// respawn video watched to its end or closed early, the start screen's coin video, no fill and load
// errors, and the verifications the game must refuse.
#include <chrono>
#include <cstdlib>
#include <functional>

#include "tests/game/online/OnlineFixture.h"

#include "combat/CharacterController.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "enemies/Enemy.h"
#include "common/TimeManager.h"
#include "level/LevelManager.h"
#include "menus/StartManager.h"
#include "online/AdManager.h"
#include "online/AdRewardLedger.h"
#include "online/AdSettings.h"
#include "online/AdvertScreen.h"
#include "online/OnlineEvents.h"
#include "services/devservices/AdService.h"
#include "shop/ShopItem.h"
#include "shop/StoreManager.h"

namespace online_test {
namespace {

using engine::GameObject;

// Reads the real system clock, not the engine's scaled time, in milliseconds since the epoch. The
// forged verifications take their issuedAt from it, and the ledger is asked about the day that
// such a time falls on.
int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

const char* const kReborn = "/MainCanvas/DiedPanel/Buttons/Reborn";
const char* const kClose = "/AdCanvas/Screen/Close";

// Adds control of the embedded advert service through environment variables, and helpers that act
// as the player does: tap a button, let seconds pass, look at what is on screen.
class Adverts : public OnlineFixture {
 protected:
  // The variables are set before the base SetUp because that call configures the embedded service,
  // which reads them. With no latency, a video asked for by a tap is loaded two frames later, and
  // the cases rely on that. Clearing the two failure shares keeps a value from the outer
  // environment from making a load fail.
  void SetUp() override {
    setenv("INKBLADE_AD_LATENCY_MS", "0", 1);
    unsetenv("INKBLADE_AD_NO_FILL_PERCENT");
    unsetenv("INKBLADE_AD_ERROR_PERCENT");
    OnlineFixture::SetUp();
  }
  // The base shuts the services down first, and only then are the variables removed. They belong
  // to the process, so any left set would carry over into later tests.
  void TearDown() override {
    OnlineFixture::TearDown();
    unsetenv("INKBLADE_AD_LATENCY_MS");
    unsetenv("INKBLADE_AD_NO_FILL_PERCENT");
    unsetenv("INKBLADE_AD_ERROR_PERCENT");
  }
  /// The advert service's share of no fill and errors, from the next request on.
  void ServiceFails(const char* noFill, const char* error) {
    // Both shares are percentages given as text. "100" makes that outcome certain and "0" rules it
    // out, so a case does not depend on chance.
    setenv("INKBLADE_AD_NO_FILL_PERCENT", noFill, 1);
    setenv("INKBLADE_AD_ERROR_PERCENT", error, 1);
    ServicesClient::Configure("");  // a new embedded service reads them
    ServicesClient::SetWaitForReplies(true);
  }

  // Counts 60 frames to the second and adds a half so that the cast rounds to the nearest frame
  // instead of cutting off: 1.2 seconds gives 72 frames, 15.5 gives 930.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
  /// A press and release at the centre of a UI object, as the player's finger.
  void Tap(const std::string& path) {
    // Takes two frames, one for the press and one for the release. When the object has no usable
    // screen position, the ASSERT leaves only this helper with a failure recorded; the calling
    // test runs on.
    std::string why;
    auto c = engine::ScriptPlayer::ScreenCentre(path, why);
    ASSERT_TRUE(c.has_value()) << path << ": " << why;
    host.PointerDown(c->x, c->y);
    host.Step(1);
    host.PointerUp(c->x, c->y);
    host.Step(1);
  }
  static GameObject* At(const std::string& path) { return GameObject::Find(path); }
  // Hidden parents count: an object that is active itself but sits under an inactive panel is not
  // shown. A missing object also answers false.
  static bool Shown(const std::string& path) {
    GameObject* o = At(path);
    return o && o->activeInHierarchy();
  }
  // Looked up by path on each call, not kept, because the cases load scenes and a stored pointer
  // would outlive its object. The canvas must exist in the current scene; the result of the lookup
  // is not checked for null.
  static AdvertScreen* Screen() { return At("/AdCanvas")->GetComponent<AdvertScreen>(); }
  static engine::ui::Button* Reborn() { return At(kReborn)->GetComponent<engine::ui::Button>(); }
  // Gives empty text both when the message object is missing and when it is switched off, so
  // comparing with "" asks whether the message has gone.
  static std::string MessageText() {
    GameObject* m = At("/AdCanvas/Message");
    return m && m->activeSelf() ? m->GetComponent<engine::ui::Text>()->text() : "";
  }

  /// Level_1 with the swordsman killed and the failure panel up.
  CharacterController* FailLevel() {
    engine::SceneManager::LoadScene("Level_1");
    host.Step(2);
    CharacterController* cc = CharacterController::Instance();
    Enemy* foe = engine::FindObjectOfType<Enemy>();
    // An EXPECT, since GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value. The null return below stops the helper instead, and callers must check for it with
    // ASSERT_NE.
    EXPECT_TRUE(cc && foe);
    if (!cc || !foe) return nullptr;
    // Strikes with the enemy's damage until he dies, 72 frames apart and at most 20 times, so a
    // swordsman who never dies cannot hang the test. Running out of tries is not reported here;
    // the checks after the loop show it.
    for (int i = 0; i < 20 && !cc->isDied; ++i) {
      cc->HitByDamage(foe);
      Run(1.2f);
    }
    Run(3.0f);  // the death sequence, the failure, the panel's fade
    EXPECT_TRUE(LevelManager::Instance()->isLevelFinish);
    EXPECT_TRUE(Shown("/MainCanvas/DiedPanel"));
    return cc;
  }
};

TEST_P(Adverts, TheRespawnVideoWatchedToItsEndBringsTheSwordsmanBackAndTheLevelResumes) {
  CharacterController* cc = FailLevel();
  ASSERT_NE(cc, nullptr);
  LevelManager* level = LevelManager::Instance();
  Tap(kReborn);
  host.Step(2);
  // Two frames after the tap are enough because the service answers without latency and the reply
  // is applied the frame after the request.
  ASSERT_TRUE(Screen()->IsShowing()) << "the video plays as soon as it has loaded";
  EXPECT_TRUE(Shown("/AdCanvas/Screen"));
  EXPECT_FALSE(Reborn()->interactable()) << "one video at a time";
  EXPECT_TRUE(host.log().Contains("广告加载完成"));
  EXPECT_EQ(OnlineEvents::queue().back().name, "ad_click");
  // Stops in the middle of the video. The countdown checked below reads 7 after 8 seconds, which
  // makes the video 15 seconds long; the later 7.5 seconds bring the total to 15.5, just past its
  // end.
  Run(8.0f);
  EXPECT_TRUE(cc->isDied) << "nothing is granted while it plays";
  EXPECT_EQ(At("/AdCanvas/Screen/Countdown")->GetComponent<engine::ui::Text>()->text(), "7 秒后获得奖励");

  Run(7.5f);  // past the end: the service verifies, the game checks and grants
  host.Step(3);
  EXPECT_FALSE(Screen()->IsShowing());
  EXPECT_TRUE(host.log().Contains("视频完成"));
  EXPECT_TRUE(host.log().Contains("reward verify:True,respawn"));
  EXPECT_FALSE(cc->isDied);
  EXPECT_EQ(cc->health, cc->healthMax);
  EXPECT_TRUE(cc->enabled());
  EXPECT_FALSE(level->isLevelFinish);
  EXPECT_FALSE(level->isStop);
  EXPECT_FALSE(Shown("/MainCanvas/DiedPanel"));
  EXPECT_FLOAT_EQ(TimeManager::Instance()->playerTimeScale, 1.0f);
  // Opens a ledger of its own on the file in the data folder, so the check covers what was written
  // to disk and not what AdManager holds in memory. Exactly one respawn must be counted for today.
  EXPECT_EQ(AdRewardLedger(engine::Platform::PathInDataFolder("ad_rewards.json"))
                .GrantedOn("respawn", WallMs()), 1);
}

TEST_P(Adverts, ARespawnVideoClosedEarlyGrantsNothingAndTheButtonWorksAgain) {
  CharacterController* cc = FailLevel();
  ASSERT_NE(cc, nullptr);
  Tap(kReborn);
  host.Step(2);
  ASSERT_TRUE(Screen()->IsShowing());
  // A third of the way through, so the close button is pressed well before the reward is due.
  Run(5.0f);
  Tap(kClose);
  EXPECT_FALSE(Screen()->IsShowing());
  EXPECT_TRUE(host.log().Contains("跳过视频"));
  EXPECT_TRUE(host.log().Contains("广告关闭"));
  EXPECT_EQ(MessageText(), "广告未看完，未获得奖励");
  // With the 5 seconds before the close this makes 20, beyond the 15 of the video. A timer left
  // running after the close would have granted the respawn by now.
  Run(15.0f);  // long after the video would have ended
  EXPECT_TRUE(cc->isDied);
  EXPECT_TRUE(Shown("/MainCanvas/DiedPanel")) << "the failure panel stays";
  EXPECT_TRUE(LevelManager::Instance()->isLevelFinish);
  // Matches neither the True nor the False form of the line: a closed video must not get as far as
  // a verification.
  EXPECT_FALSE(host.log().Contains("reward verify"));
  EXPECT_TRUE(Reborn()->interactable());
  // The button still works: the next video, watched to its end, brings him back.
  Tap(kReborn);
  host.Step(2);
  ASSERT_TRUE(Screen()->IsShowing());
  Run(15.5f);
  host.Step(3);
  EXPECT_FALSE(cc->isDied);
}

TEST_P(Adverts, NoFillAndLoadErrorsShowAMessageAndLeaveTheButtonUsable) {
  CharacterController* cc = FailLevel();
  ASSERT_NE(cc, nullptr);
  struct Case {
    const char* noFill;
    const char* error;
    const char* message;
  };
  // Both rows run against the same failure panel without reloading the level, so the second tap
  // also proves that the button survived the first failure.
  for (const Case& c : {Case{"100", "0", "暂时没有可看的广告，请稍后再试"}, Case{"0", "100", "广告加载失败，请稍后再试"}}) {
    SCOPED_TRACE(c.message);
    ServiceFails(c.noFill, c.error);
    host.log();
    Tap(kReborn);
    host.Step(2);
    EXPECT_FALSE(Screen()->IsShowing());
    EXPECT_TRUE(host.log().Contains("广告加载出错"));
    EXPECT_EQ(MessageText(), c.message);
    EXPECT_TRUE(Reborn()->interactable());
    EXPECT_TRUE(cc->isDied);
    // Six frames more than the message's own duration, so the check does not fall on the very
    // frame where it disappears.
    Run(AdvertScreen::kMessageSeconds + 0.1f);
    EXPECT_EQ(MessageText(), "") << "the message goes";
  }
}

TEST_P(Adverts, ACoinVideoOnTheStartScreenAddsItsCoinsAndSavesThem) {
  testing_host::KeepAdultAccount(data.string());  // a returning player: no sign-in screen over the start screen
  engine::SceneManager::LoadScene("Start");
  host.Step(2);
  SignIn();
  // Read after the sign-in, so that the difference of 50 measured below comes from the video
  // alone.
  const int before = SaveLoadManager::currentData.coins;
  Tap("/MainCanvas/AdCoins");
  host.Step(2);
  ASSERT_TRUE(Screen()->IsShowing());
  EXPECT_FALSE(At("/MainCanvas/AdCoins")->GetComponent<engine::ui::Button>()->interactable());
  Run(15.5f);
  host.Step(3);
  EXPECT_EQ(SaveLoadManager::currentData.coins, before + 50);
  EXPECT_EQ(At("/MainCanvas/Coins/Amount")->GetComponent<engine::ui::Text>()->text(), std::to_string(before + 50));
  // Parses the save file itself; the coins in memory and on the label could be right even if
  // nothing had been saved.
  const json saved = json::parse(testing_host::ReadFile(engine::Platform::PathInDataFolder("savedata.json")));
  EXPECT_EQ(saved["coins"], before + 50);
  EXPECT_TRUE(At("/MainCanvas/AdCoins")->GetComponent<engine::ui::Button>()->interactable());
}

TEST_P(Adverts, HoldingAShopAdvertCardPlaysAVideoWhoseVerifiedRewardUnlocksThatCard) {
  testing_host::KeepAdultAccount(data.string());  // a returning player: no sign-in screen over the start screen
  engine::SceneManager::LoadScene("Start");
  host.Step(2);
  Tap("/MainCanvas/ShopButton");
  Run(0.5f);
  StoreManager* store = StoreManager::Instance();
  ASSERT_NE(store, nullptr);
  ShopItem* cape = store->CardOf(ItemType::cape, ShopItem::kAdvertIndex);
  ASSERT_NE(cape, nullptr);
  // Guards the meaning of the test: with the cape already owned, the ownership check at the end
  // would pass without any reward.
  ASSERT_FALSE(StoreManager::Owns(ItemType::cape, ShopItem::kAdvertIndex));
  const int coins = SaveLoadManager::currentData.coins;
  // The card's handlers are called directly because buying needs a hold. Tap releases after one
  // frame, while here 36 frames pass between press and release.
  cape->OnPointDownBuyButton();
  Run(0.6f);
  cape->OnPointUpBuyButton();
  host.Step(2);
  ASSERT_TRUE(Screen()->IsShowing());
  EXPECT_EQ(AdManager::Instance()->CurrentVideo()->rewardName, "shopItem");
  // For a shop reward the amount carries the item type and not a quantity, which is how the
  // verified reward finds its card.
  EXPECT_EQ(AdManager::Instance()->CurrentVideo()->rewardAmount, 2) << "2: the cape";
  Run(15.5f);
  host.Step(3);
  EXPECT_TRUE(host.log().Contains("reward verify:True,shopItem"));
  EXPECT_TRUE(StoreManager::Owns(ItemType::cape, ShopItem::kAdvertIndex));
  EXPECT_TRUE(cape->isEquiped);
  EXPECT_FALSE(StoreManager::Owns(ItemType::cap, ShopItem::kAdvertIndex)) << "only the cape";
  EXPECT_EQ(SaveLoadManager::currentData.coins, coins) << "free";
}

TEST_P(Adverts, AVideoOfAnUnknownKindIsShownButItsVerificationGrantsNothing) {
  engine::SceneManager::LoadScene("Level_1");
  host.Step(2);
  CharacterController* cc = CharacterController::Instance();
  const float manaMax = cc->manaMax, manaRegen = cc->manaRegen;
  // The kind is not checked when the video is requested: it loads and plays to the end like the
  // others, and the refusal comes only with the verification.
  AdManager::Instance()->LoadAd(7, 1);
  host.Step(2);
  ASSERT_TRUE(Screen()->IsShowing());
  EXPECT_EQ(AdManager::Instance()->CurrentVideo()->rewardName, "");
  Run(15.5f);
  host.Step(3);
  EXPECT_TRUE(host.log().Contains("reward verify:False,"));
  EXPECT_TRUE(host.log().Contains("未知的奖励类型"));
  EXPECT_EQ(cc->manaMax, manaMax);
  EXPECT_EQ(cc->manaRegen, manaRegen);
}

// ---------------------------------------------------------------- the verifications the game refuses

struct Forgery {
  // Also becomes part of the transaction id, "t-" plus the name, so each row has an id that no
  // other row has spent.
  const char* name;
  std::function<void(json& v, const std::string& ledgerPath)> change;  // after signing
  // With true, the signature fits the changed content, so the refusal has to come from the check
  // that the row is about. With false, the old signature stays and the signature itself is what
  // fails.
  bool resign;                                                          // signed again after the change
  // With true, the verification arrives through the static DeliverVerification after the scene has
  // been replaced, as a late answer from the service would.
  bool leaveScene;
  const char* logged;
};

// Shares the advert fixture, but its cases build and sign the verifications themselves instead of
// waiting for a video to end.
class Verifications : public Adverts {};

TEST_P(Verifications, EachBadVerificationIsRefusedWithALogLineAndGrantsNothing) {
  const std::string key = AdSettings::MediaKey();
  const std::vector<Forgery> table = {
      {"a signature under another key", [](json& v, const std::string&) {
         // The signature is present and made by the same routine, only under a different key, so
         // this row tests its value; the row without a signature tests its absence.
         v["signature"] = devservices::AdService::Sign(std::string(64, 'x'), v);
       }, false, false, "签名不符"},
      {"an amount changed after signing", [](json& v, const std::string&) { v["rewardAmount"] = 2000; }, false, false,
       "签名不符"},
      {"no signature", [](json& v, const std::string&) { v.erase("signature"); }, false, false, "验证内容不完整"},
      {"a transaction id already spent", [](json& v, const std::string& ledger) {
         // Spends the verification's own id once under a cap of 10, so the day's limit is far off
         // and only the repeated id can cause the refusal.
         AdRewardLedger(ledger).Spend(v["transactionId"], "buffManaMax", v["issuedAt"], 10);
       }, true, false, "交易号已使用过"},
      {"an unknown reward kind", [](json& v, const std::string&) { v["rewardName"] = "gold"; }, true, false,
       "未知的奖励类型：gold"},
      {"the other mana buff", [](json& v, const std::string&) { v["rewardName"] = "buffManaRegen"; }, true, false,
       "未知的奖励类型：buffManaRegen"},
      {"an amount other than the one asked for", [](json& v, const std::string&) { v["rewardAmount"] = 21; }, true,
       false, "奖励数量与请求不符"},
      {"another player's", [](json& v, const std::string&) { v["userId"] = "someone-else"; }, true, false,
       "验证不属于本次广告请求"},
      {"the day's cap reached", [](json& v, const std::string& ledger) {
         // Ten spends under the ids earlier0 to earlier9 fill the cap of 10, while the
         // verification's own id stays unused. Only the cap can refuse it.
         for (int i = 0; i < 10; ++i)
           AdRewardLedger(ledger).Spend("earlier" + std::to_string(i), "buffManaMax", v["issuedAt"], 10);
       }, true, false, "今日该奖励已达上限"},
      {"arriving after the player left the scene", [](json&, const std::string&) {}, true, true, "已离开场景"},
  };
  const std::string ledgerPath = engine::Platform::PathInDataFolder("ad_rewards.json");
  for (const Forgery& f : table) {
    SCOPED_TRACE(f.name);
    // The rows share one data folder. Without this, the ten spends of the cap row or the spent id
    // of an earlier row would count against the next one.
    std::filesystem::remove(ledgerPath);
    engine::SceneManager::LoadScene("Level_1");
    host.Step(2);
    CharacterController* cc = CharacterController::Instance();
    AdManager* ads = AdManager::Instance();
    ASSERT_TRUE(cc && ads);
    const float manaMax = cc->manaMax;
    ads->LoadAd(3, 20);  // "buffManaMax", 20
    host.Step(2);
    // A shared pointer of the test's own, so the video is still there to be delivered after the
    // request has ended or the scene is gone.
    const std::shared_ptr<AdManager::RewardVideo> video = ads->CurrentVideo();
    ASSERT_TRUE(video && video->loaded);
    // A verification that matches the request in every field. Each row then departs from it in one
    // respect, which ties the refusal to that respect.
    json v{{"transactionId", "t-" + std::string(f.name)}, {"userId", video->userId}, {"rewardName", "buffManaMax"},
           {"rewardAmount", 20}, {"adId", video->adId}, {"issuedAt", WallMs()}};
    v["signature"] = devservices::AdService::Sign(key, v);
    f.change(v, ledgerPath);
    if (f.resign) v["signature"] = devservices::AdService::Sign(key, v);
    // Counted after the change, since two rows spend in the ledger themselves: it is 1 for the
    // spent id, 10 for the cap and 0 for the others. The final comparison then sees only what the
    // game added.
    const int spentBefore = AdRewardLedger(ledgerPath).GrantedOn("buffManaMax", v["issuedAt"]);

    if (f.leaveScene) {
      // Level_1 is replaced here, so this branch no longer touches cc or ads, which were taken
      // from that scene, and checks only the log and the ledger.
      host.EmptyScene("Elsewhere");
      host.Step(2);
      AdManager::DeliverVerification(video, ServiceAnswer{200, json{{"verification", v}}});
      EXPECT_TRUE(host.log().Contains(f.logged));
    } else {
      EXPECT_FALSE(ads->ReceiveVerification(v));
      EXPECT_TRUE(host.log().Contains(std::string("广告奖励验证未通过（") + f.logged));
      EXPECT_TRUE(host.log().Contains("reward verify:False,buffManaMax"));
      EXPECT_EQ(cc->manaMax, manaMax) << "no reward";
      // A refusal also ends the request. If it stayed current, the player would be held to a video
      // that can no longer pay out.
      EXPECT_TRUE(ads->CurrentVideo() == nullptr) << "the request is over; the player may ask again";
    }
    // A refused verification must leave the ledger as it was; otherwise it would use up part of
    // the day's allowance without a reward.
    EXPECT_EQ(AdRewardLedger(ledgerPath).GrantedOn("buffManaMax", v["issuedAt"]), spentBefore) << "nothing spent";
  }
}

TEST_P(Verifications, AGoodVerificationRaisesTheManaForTheSceneOnlyAndGrantsOnce) {
  const std::string key = AdSettings::MediaKey();
  engine::SceneManager::LoadScene("Level_1");
  host.Step(2);
  CharacterController* cc = CharacterController::Instance();
  AdManager* ads = AdManager::Instance();
  const float manaMax = cc->manaMax;
  ads->LoadAd(3, 20);
  host.Step(2);
  const auto video = ads->CurrentVideo();
  ASSERT_TRUE(video && video->loaded);
  json v{{"transactionId", "once"}, {"userId", video->userId}, {"rewardName", "buffManaMax"}, {"rewardAmount", 20},
         {"adId", video->adId}, {"issuedAt", WallMs()}};
  v["signature"] = devservices::AdService::Sign(key, v);
  EXPECT_TRUE(ads->ReceiveVerification(v));
  EXPECT_FLOAT_EQ(cc->manaMax, manaMax + 20);
  // The first delivery closed the request, so this one is turned away before the ledger matters.
  // The ledger's own protection is tested by the steps that follow.
  EXPECT_FALSE(ads->ReceiveVerification(v)) << "the same verification again: no current request";
  // A new request, and the old transaction replayed for it: refused by the kept ledger.
  ads->LoadAd(3, 20);
  host.Step(2);
  // Taking over the new advert's id and signing again makes the verification fit the new request
  // in all but its transaction id, "once". That leaves the ledger as the only ground for refusal.
  v["adId"] = ads->CurrentVideo()->adId;
  v["signature"] = devservices::AdService::Sign(key, v);
  EXPECT_FALSE(ads->ReceiveVerification(v));
  EXPECT_TRUE(host.log().Contains("交易号已使用过"));
  // Still one increase of 20, not 40: the replay added nothing.
  EXPECT_FLOAT_EQ(cc->manaMax, manaMax + 20);
  EXPECT_TRUE(SaveLoadManager::currentData.buffs.empty()) << "a buff of the scene, not of the record";
}

// Runs on the embedded backend only. The fixture steers the advert service through this process's
// environment, and ServiceFails switches to a new embedded service, which would take a
// server-backed case off its server.
INSTANTIATE_TEST_SUITE_P(Embedded, Adverts, testing::Values(Backend::InProcess), BackendName);
// GoogleTest instantiates parameterised suites by fixture name, so the derived fixture needs a
// line of its own; the one for Adverts does not make these cases run.
INSTANTIATE_TEST_SUITE_P(Embedded, Verifications, testing::Values(Backend::InProcess), BackendName);

}  // namespace
}  // namespace online_test
