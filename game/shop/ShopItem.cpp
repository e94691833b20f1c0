#include "shop/ShopItem.h"

#include "common/IAssists.h"
#include "common/IRewardedVideo.h"
#include "common/Link.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/StartManager.h"
#include "save/SaveLoadManager.h"
#include "shop/PlayerDressManager.h"
#include "shop/StoreManager.h"

using engine::Color;
using engine::Debug;

namespace {

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (engine::ui::Text* p = t.get()) p->set_text(s);
}

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kFaint{1, 1, 1, 0.1f};

}  // namespace

std::string ShopItem::PriceText() const {
  // The advert item costs no coins: a rewarded advert unlocks it.
  if (IsAdvertItem()) return "广告解锁";
  return std::to_string(itemPrice);
}

float ShopItem::Fill() const { return Buy_Image ? Buy_Image->fillAmount() : 0.0f; }

void ShopItem::SetFill(float f) {
  if (engine::ui::Image* i = Buy_Image.get()) i->set_fillAmount(f);
}

// ---------------------------------------------------------------- showing the item

void ShopItem::Start() {
  SetText(tmp_info, itemName);
  if (tmp_describe) SetText(tmp_describe, itemInfo);
  SetText(tmp_price, PriceText());
  SetText(tmp_Name, itemShopName);
  if (engine::ui::Image* i = UI_Image.get()) i->set_sprite(item_Image);
  if (engine::ui::Text* hint = tmp_buyInfo.get()) hint->gameObject()->SetActive(false);
  UpdateState();
  if (itemName == _nomal) isBuy = true;
  UpdateBuyButton();
}

void ShopItem::SetItemInfo(ItemType mType, int mIndex, const std::string& mName, int mPrice, const std::string& mInfo,
                           engine::SpriteRef mSprite, const std::string& mShopName) {
  type = mType;
  itemIndex = mIndex;
  itemName = mName;
  itemShopName = mShopName;
  SetText(tmp_Name, itemShopName);
  itemPrice = mPrice;
  SetText(tmp_price, PriceText());
  SetText(tmp_info, itemName);
  if (tmp_describe) {
    itemInfo = mInfo;
    SetText(tmp_describe, itemInfo);
  }
  item_Image = mSprite;
  if (engine::ui::Image* i = UI_Image.get()) i->set_sprite(item_Image);
}

void ShopItem::UpdateState() {
  isEquiped = itemName == StoreManager::WornName(type);
  isBuy = StoreManager::Owns(type, itemIndex);
}

void ShopItem::UpdateBuyButton() {
  // A card not owned shows as not owned whatever its worn flag says.
  const int state = !isBuy ? 0 : (isEquiped ? 2 : 1);
  for (size_t i = 0; i < buttomStateImage.size(); ++i)
    if (engine::ui::Image* mark = buttomStateImage[i].get()) mark->gameObject()->SetActive(static_cast<int>(i) == state);
  if (engine::ui::Image* o = buttonOutline.get()) o->set_color(state == 2 ? kBlack : kWhite);
  if (engine::ui::Image* p = UI_Image.get()) p->set_color(state == 0 ? kFaint : kWhite);
}

void ShopItem::PanelShow() {
  StoreManager* store = StoreManager::Instance();
  if (!store) return;
  ShopItem* detail = store->DetailCard();
  if (!detail) {
    Debug::LogError("商铺的详情面板上没有 ShopItem");
    return;
  }
  detail->SetItemInfo(type, itemIndex, itemName, itemPrice, itemInfo, item_Image, itemShopName);
  detail->UpdateState();
  detail->UpdateBuyButton();
  store->ShowShopItemInfo();
}

// ---------------------------------------------------------------- the buy button

void ShopItem::OnPointDownBuyButton() {
  if (!isBuy) {
    if (IsAdvertItem()) {
      if (common::IAssists::HoldFree()) {
        // Hold-free: the tap asks for the advert at once (the advert itself is the confirmation).
        RequestAdvert();
      } else {
        ShowBuyInfo("长按观看广告", kHintSeconds);
        buyPressing = true;
        buyMaxTime = kAdvertSeconds;
      }
    } else if (SaveLoadManager::currentData.coins >= itemPrice) {
      if (common::IAssists::HoldFree()) {
        // Hold-free: a tap asks for a confirmation instead of a held press.
        if (StoreManager* store = StoreManager::Instance()) store->AskToBuy(this);
      } else {
        buyPressing = true;
        buyMaxTime = kBuySeconds;
        ShowBuyInfo("长按购买", kHintSeconds);
      }
    } else {
      ShowBuyInfo("银两不足", kHintSeconds);
    }
  } else if (isEquiped) {
    // Take it off: the starting item of the type goes back on (taking that one off leaves it on).
    if (itemName != _nomal) isEquiped = false;
    if (PlayerDressManager* dress = PlayerDressManager::Instance()) dress->saveDressOnPlayer(type, _nomal, 0);
    if (StoreManager* store = StoreManager::Instance()) store->UpdateAllShopItem(type, _nomal);
  } else {
    isEquiped = true;
    if (StoreManager* store = StoreManager::Instance()) store->UpdateAllShopItem(type, itemName);
    if (PlayerDressManager* dress = PlayerDressManager::Instance()) dress->saveDressOnPlayer(type, itemName, itemIndex);
  }
  UpdateBuyButton();
}

void ShopItem::OnPointUpBuyButton() { buyPressing = false; }

void ShopItem::CancelHold() {
  buyPressing = false;
  buyTimer = 0;
  SetFill(0);
}

void ShopItem::Update() {
  const float dt = engine::Time::deltaTime;
  if (buyPressing) {
    buyTimer += dt;
    SetFill(buyTimer / buyMaxTime);
    if (buyTimer > buyMaxTime) {
      SetFill(0);
      buyTimer = 0;
      buyPressing = false;
      HoldEnded();
    }
  } else if (buyTimer > 0) {
    buyTimer -= dt;
    SetFill(buyTimer / buyMaxTime);
  } else if (buyTimer < 0) {
    SetFill(0);
    buyTimer = 0;
  }
}

void ShopItem::HoldEnded() {
  if (IsAdvertItem())
    RequestAdvert();
  else
    FinishBuying();
}

void ShopItem::RequestAdvert() {
  // Reward "shopItem" with the count of the dress type: 1 cap, 2 cape, 3 sword. Only the verified reward
  // unlocks the item (StoreManager::UnlockShopItem).
  if (auto* ads = common::Link<common::IRewardedVideo>::Get())
    ads->LoadAd(kShopItemReward, static_cast<int>(type) + 1);
  else
    Debug::LogWarning("场景里没有广告管理器，无法观看广告");
}

void ShopItem::FinishBuying() {
  PlayerDressManager* dress = PlayerDressManager::Instance();
  StoreManager* store = StoreManager::Instance();
  if (!dress || !store) {
    Debug::LogError("购买未完成：场景里缺少 PlayerDressManager 或 StoreManager，银两与存档未动");
    return;
  }
  // Already owned (the detail panel's card obtaining the same item as its grid card): worn again and
  // shown, but not paid for or listed a second time.
  const bool owned = StoreManager::Owns(type, itemIndex);
  if (!owned && SaveLoadManager::currentData.coins < itemPrice) {
    // The coins were enough when the hold began; something spent them since. Nothing is bought, and the
    // hint says why even over the hold's own hint.
    if (engine::ui::Text* hint = tmp_buyInfo.get()) hint->gameObject()->SetActive(false);
    ShowBuyInfo("银两不足", kHintSeconds);
    UpdateBuyButton();
    return;
  }
  isBuy = true;
  isEquiped = true;
  store->UpdateAllShopItem(type, itemName);
  // Paid for and owned before it is worn: the dress-up takes off a worn item that the record does not
  // own, and every save on the way holds a whole purchase (coins and ownership together) or none of it.
  if (!owned) {
    SaveLoadManager::currentData.coins -= itemPrice;
    dress->saveDressInStore(type, itemIndex);
  }
  dress->saveDressOnPlayer(type, itemName, itemIndex);
  UpdateBuyButton();
  PlayBuyFeedback();
  // The start screen's coins, and the sheet's.
  StartManager::Instance()->UpdateCoins();
  store->UpdateCoins();
}

void ShopItem::ShowBuyInfo(const std::string& text, float fadeTime) {
  engine::ui::Text* hint = tmp_buyInfo.get();
  if (!hint || hint->gameObject()->activeSelf()) return;
  hint->set_text(text);
  hint->gameObject()->SetActive(true);
  // Each hint hides only itself: one that replaced it keeps its own time.
  const int serial = ++hintSerial_;
  engine::Ref<ShopItem> self(this);
  engine::Tween::DelayedCall(fadeTime, [self, serial] {
    if (!self || self->hintSerial_ != serial) return;
    if (engine::ui::Text* line = self->tmp_buyInfo.get(); line && line->gameObject()->activeSelf())
      line->gameObject()->SetActive(false);
  })->SetTarget(this);
}

void ShopItem::PlayBuyFeedback() {
  if (engine::FeedbackPlayer* f = buyFeedback.get()) f->PlayFeedbacks();
}

void ShopItem::Reflect(engine::TypeBuilder<ShopItem>& t) {
  using S = ShopItem;
  // "type" names the component in scene data, so the item type is written as "itemType" there.
  t.Field("itemType", &S::type)
      .Field("isBuy", &S::isBuy)
      .Field("isEquiped", &S::isEquiped)
      .Field("itemName", &S::itemName)
      .Field("itemIndex", &S::itemIndex)
      .Field("itemShopName", &S::itemShopName)
      .Field("itemPrice", &S::itemPrice)
      .Field("itemInfo", &S::itemInfo)
      .Field("item_Image", &S::item_Image)
      .Field("buyButton", &S::buyButton)
      .Field("buttomStateImage", &S::buttomStateImage)
      .Field("buttonOutline", &S::buttonOutline)
      .Field("tmp_Name", &S::tmp_Name)
      .Field("tmp_price", &S::tmp_price)
      .Field("tmp_info", &S::tmp_info)
      .Field("tmp_describe", &S::tmp_describe)
      .Field("tmp_buyInfo", &S::tmp_buyInfo)
      .Field("UI_Image", &S::UI_Image)
      .Field("Buy_Image", &S::Buy_Image)
      .Field("buyFeedback", &S::buyFeedback)
      .Field("buyPressing", &S::buyPressing)
      .Field("buyTimer", &S::buyTimer)
      .Field("buyMaxTime", &S::buyMaxTime)
      .Field("_nomal", &S::_nomal)
      .Method("PanelShow", &S::PanelShow)
      .Method("OnPointDownBuyButton", &S::OnPointDownBuyButton)
      .Method("OnPointUpBuyButton", &S::OnPointUpBuyButton)
      .Method("UpdateState", &S::UpdateState)
      .Method("UpdateBuyButton", &S::UpdateBuyButton)
      .Method("FinishBuying", &S::FinishBuying)
      .Method("PlayBuyFeedback", &S::PlayBuyFeedback);
}
