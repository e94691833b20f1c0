/*
 * Runs the shop screen: it filters the grid of item cards by tab, mirrors the save record onto
 * them, and opens and closes the detail panel, the purchase confirmation and the shop itself.
 * Ownership and worn names are read live from SaveLoadManager::currentData; writes go through
 * PlayerDressManager and ShopItem::FinishBuying, so the cards' flags are only a view of the
 * record. A card fills the detail card first and then calls ShowShopItemInfo, which builds its
 * lines from that card and starts the try-on. Panels that slide away are hidden by delayed calls,
 * and two serial counters void such a call once the panel has been shown again.
 */
#include "shop/StoreManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "menus/StartManager.h"
#include "save/SaveLoadManager.h"
#include "shop/ButtonShopSelect.h"
#include "shop/PlayerDressManager.h"
#include "shop/ShopItem.h"

using engine::Color;
using engine::Debug;
using engine::GameObject;
using engine::Transform;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kInk{0.106f, 0.106f, 0.106f, 1};
const Color kPaper{0.949f, 0.922f, 0.867f, 1};

const char* TypeWord(ItemType t) {
  switch (t) {
    case ItemType::cap: return "头冠";
    case ItemType::cape: return "披风";
    case ItemType::sword: return "佩剑";
  }
  return "";
}

// Tests the whole parent chain, so a panel left active under a closed parent counts as not shown;
// null counts as not shown too.
bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }

}  // namespace

// ---------------------------------------------------------------- the record

bool StoreManager::Owns(ItemType type, int index) {
  const PlayerData& d = SaveLoadManager::currentData;
  // Hats hold the caps and scarves the capes; any other type falls through to the weapons.
  const std::vector<int>& list =
      type == ItemType::cap ? d.unlockedHats : type == ItemType::cape ? d.unlockedScarves : d.unlockedWeapons;
  return std::find(list.begin(), list.end(), index) != list.end();
}

const std::string& StoreManager::WornName(ItemType type) {
  const PlayerData& d = SaveLoadManager::currentData;
  return type == ItemType::cap ? d.capName : type == ItemType::cape ? d.capeName : d.swordName;
}

// The pieces of a set share one item name, so comparing cap and cape with the sword is enough.
// With cap A, cape A and sword B the first test fails and the result is -1; with A on all three it
// is the sword's index.
int StoreManager::WornSet() {
  const PlayerData& d = SaveLoadManager::currentData;
  if (d.capName != d.swordName || d.capeName != d.swordName) return -1;
  return d.currentWeapon;
}

// The sword stands for its set here as in WornSet. A name that no sword card in the grid carries
// belongs to no set and gives -1.
int StoreManager::SetOf(const std::string& itemName) const {
  for (const ShopItem* c : Cards())
    if (c->type == ItemType::sword && c->itemName == itemName) return c->itemIndex;
  return -1;
}

// ---------------------------------------------------------------- life

void StoreManager::Awake() {
  Singleton::Awake();
  // Instance() reads this class's own static reference, so it has to be set here.
  instance = this;
  // The dress-up shows and hides the worn set's line through this link while the shop lives.
  common::Link<common::IDressInfo>::Register(this, gameObject());
  // The list is rebuilt from the children of the tab bar, so a button's position among them is its
  // tab number. A child without a Button keeps an empty slot, which stops the later tabs from
  // shifting down by one.
  buttonList.clear();
  if (Transform* tabs = buttonShopSelect.get()) {
    const std::vector<Transform*> children = tabs->children();
    buttonList.resize(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
      auto* b = children[i]->gameObject()->GetComponent<engine::ui::Button>();
      buttonList[i] = b;
      if (!b) continue;
      engine::Ref<StoreManager> self(this);
      const int index = static_cast<int>(i);
      b->onClick.AddListener([self, index] {
        if (self) self->OnClick(index);
      });
    }
  }
}

void StoreManager::OnDestroy() {
  common::Link<common::IDressInfo>::Unregister(this);
  // Cleared only while it still points here, so a shop that has already taken over the reference
  // keeps it.
  if (instance.get() == this) instance.reset();
}

void StoreManager::Start() {
  StartDefault();
  // The shop waits closed until the start screen's button opens it.
  if (GameObject* p = shopPanel.get()) p->SetActive(false);
}

void StoreManager::StartDefault() {
  OnClick(0);
  PlayerDressManager* dress = PlayerDressManager::Instance();
  // An empty cap list marks a new player. The three starting items, index 0 of each type, must be
  // in the record before UpdateAllShopItem below reads ownership from it.
  if (SaveLoadManager::currentData.unlockedHats.empty() && dress) {
    dress->saveDressInStore(ItemType::cap, 0);
    dress->saveDressInStore(ItemType::cape, 0);
    dress->saveDressInStore(ItemType::sword, 0);
  }
  if (GameObject* info = shopInfoPanel.get()) info->SetActive(false);
  UpdateAllShopItem();
  if (dress) {
    dress->LoadDress();
    dress->UpdateDressOnPlayer();
  } else {
    Debug::LogError("商铺找不到 PlayerDressManager：穿戴无法显示与保存");
  }
}

// ---------------------------------------------------------------- tabs and cards

std::vector<ShopItem*> StoreManager::Cards() const {
  // Gathered anew on every call from the direct children of the list, so cards added or removed
  // need no bookkeeping. OnClick relies on getting hidden cards back as well, or a filtered card
  // could not be shown again.
  std::vector<ShopItem*> out;
  if (const Transform* list = shopItemListOffset.get())
    for (Transform* child : list->children())
      if (auto* card = child->gameObject()->GetComponent<ShopItem>()) out.push_back(card);
  return out;
}

ShopItem* StoreManager::CardOf(ItemType type, int index) const {
  for (ShopItem* c : Cards())
    if (c->type == type && c->itemIndex == index) return c;
  return nullptr;
}

ShopItem* StoreManager::DetailCard() const { return shopAdItemList.empty() ? nullptr : shopAdItemList[0].get(); }

// The tabs are restyled before the index is checked: a value such as 7 gives all tabs the unchosen
// look but leaves the filter and tab_ alone.
void StoreManager::OnClick(int index) {
  for (size_t i = 0; i < buttonList.size(); ++i) {
    engine::ui::Button* b = buttonList[i].get();
    if (!b) continue;
    const bool chosen = static_cast<int>(i) == index;
    engine::DOScale(b->transform(), chosen ? 1.2f : 1.0f, kTabSeconds);
    if (auto* image = b->gameObject()->GetComponent<engine::ui::Image>())
      engine::ui::DOColor(image, chosen ? kWhite : kBlack, kTabSeconds);
    // The tab's word turns the other way, so it reads on the pale face and on the black one.
    if (auto* word = b->gameObject()->GetComponentInChildren<engine::ui::Text>())
      engine::ui::DOColor(word, chosen ? kInk : kPaper, kTabSeconds);
  }
  if (index < 0 || index > 3) return;
  tab_ = index;
  for (ShopItem* card : Cards()) {
    // Tab numbers run one ahead of the item types because tab 0 means all: tab 2 shows the cards
    // whose type value is 1, the capes.
    const bool show = index == 0 || static_cast<int>(card->type) == index - 1;
    card->gameObject()->SetActive(show);
  }
}

void StoreManager::UpdateAllShopItem() {
  for (ShopItem* card : Cards()) {
    card->UpdateState();
    card->UpdateBuyButton();
  }
}

// Changes the cards only, not the record. The matching card is marked owned without asking Owns,
// because FinishBuying calls this before it has saved the purchase.
void StoreManager::UpdateAllShopItem(ItemType type, const std::string& itemName) {
  for (ShopItem* card : Cards()) {
    if (card->type != type) continue;
    if (card->itemName != itemName) {
      card->isEquiped = false;
    } else {
      card->isBuy = true;
      card->isEquiped = true;
    }
    card->UpdateBuyButton();
  }
  // The lines name the worn items of the other two types only, so a change made from the detail
  // card itself does not depend on the record being saved yet.
  if (DetailShown()) FillDetailLines();
}

// ---------------------------------------------------------------- the detail panel

void StoreManager::ShowShopItemInfo() {
  GameObject* info = shopInfoPanel.get();
  if (!info) return;
  info->SetActive(true);
  FillDetailLines();
  // The sheet of cards slides away (and, once away, is put out of the way) and the screen clears, so the
  // swordsman shows beside the panel.
  if (IsOpen()) {
    if (ButtonShopSelect* slide = shopSlide.get()) {
      slide->HideItemPanel();
      // The delayed call hides the sheet only if no newer change to it has happened. If this call
      // takes serial 4 and the panel is closed within the 0.2 seconds, the counter moves to 5 and
      // the returning sheet is not switched off.
      const int serial = ++sheetSerial_;
      engine::Ref<StoreManager> self(this);
      engine::Tween::DelayedCall(kCloseSeconds, [self, serial] {
        if (self && self->sheetSerial_ == serial) self->ShowSheet(false);
      })->SetTarget(this);
    }
    if (GameObject* s = shopShade.get()) s->SetActive(false);
  }
  // Trying it on: the swordsman shows the item; the record is left as it is.
  if (ShopItem* d = DetailCard())
    if (PlayerDressManager* dress = PlayerDressManager::Instance()) dress->Preview(d->type, d->itemName, d->itemIndex);
}

void StoreManager::CloseShopItemInfo() {
  if (!DetailShown()) return;
  EndDetail();
  // Voids a hide still pending from ShowShopItemInfo; the sheet is then made active before it is
  // told to slide back.
  ++sheetSerial_;
  ShowSheet(true);
  if (ButtonShopSelect* slide = shopSlide.get()) slide->ShowItemPanel();
}

void StoreManager::ShowSheet(bool shown) {
  ButtonShopSelect* slide = shopSlide.get();
  if (Transform* sheet = slide ? slide->shopItemPanel.get() : nullptr) sheet->gameObject()->SetActive(shown);
}

void StoreManager::EndDetail() {
  // The detail card is not reached through the grid, so its hold is ended here; a press still down
  // when the panel goes cannot run on into a purchase.
  if (ShopItem* d = DetailCard()) d->CancelHold();
  if (GameObject* info = shopInfoPanel.get()) info->SetActive(false);
  if (GameObject* s = shopShade.get()) s->SetActive(true);
}

bool StoreManager::DetailShown() const { return Shown(shopInfoPanel.get()); }

// Falls back to the record's own name when no grid card matches, so the line never shows an empty
// pair of brackets for a worn item without a card.
std::string StoreManager::WornShopName(ItemType type) const {
  const std::string& name = WornName(type);
  for (const ShopItem* c : Cards())
    if (c->type == type && c->itemName == name) return c->itemShopName;
  return name;
}

// The card's own type is skipped, since the panel asks what the item would complete. For a cap
// named A with cape A and sword B worn, both worn pieces are listed and only the sword is counted
// as missing.
void StoreManager::FillDetailLines() {
  const ShopItem* d = DetailCard();
  if (!d) return;
  std::string with = "同穿：";
  std::vector<std::string> missing;
  for (ItemType t : {ItemType::cap, ItemType::cape, ItemType::sword}) {
    if (t == d->type) continue;
    if (with.size() > std::string("同穿：").size()) with += "　";
    with += std::string(TypeWord(t)) + "「" + WornShopName(t) + "」";
    if (WornName(t) != d->itemName) missing.push_back(TypeWord(t));
  }
  if (engine::ui::Text* t = tmp_wornWith.get()) t->set_text(with);

  // Stays empty when the item has no set or the set has no description, which clears the text left
  // by the previous card.
  std::string adds;
  const int set = SetOf(d->itemName);
  if (set >= 0 && set < static_cast<int>(dressDescribeList.size())) {
    const DressDescribe& s = dressDescribeList[static_cast<size_t>(set)];
    adds = "集齐「" + s.dressName + "」一套";
    if (missing.empty()) {
      adds += "（穿上即成套）";
    } else {
      adds += "，还差";
      for (size_t i = 0; i < missing.size(); ++i) adds += (i ? "、" : "") + missing[i];
    }
    adds += "：\n" + s.dressInfo;
  }
  if (engine::ui::Text* t = tmp_setAdds.get()) t->set_text(adds);
}

void StoreManager::ShowDressInfo(int i) {
  if (i < 0 || i >= static_cast<int>(dressDescribeList.size())) {
    Debug::LogWarning("没有第 " + std::to_string(i) + " 套装扮的说明");
    // Hiding the lines keeps the previous set's description from standing for a set that has none.
    HideDressInfo();
    return;
  }
  const DressDescribe& d = dressDescribeList[static_cast<size_t>(i)];
  if (engine::ui::Text* t = tmp_dressName.get()) {
    t->set_text(d.dressName);
    t->gameObject()->SetActive(true);
  }
  if (engine::ui::Text* t = tmp_dressInfo.get()) {
    t->set_text(d.dressInfo);
    t->gameObject()->SetActive(true);
  }
}

void StoreManager::HideDressInfo() {
  if (engine::ui::Text* t = tmp_dressName.get()) t->gameObject()->SetActive(false);
  if (engine::ui::Text* t = tmp_dressInfo.get()) t->gameObject()->SetActive(false);
}

void StoreManager::UnlockShopItem(int shopId) {
  // Slot 0 is the detail panel's card, so valid ids start at 1.
  if (shopId < 1 || shopId >= static_cast<int>(shopAdItemList.size()) || !shopAdItemList[shopId]) {
    Debug::LogError("没有编号为 " + std::to_string(shopId) + " 的广告道具");
    return;
  }
  ShopItem* unlocked = shopAdItemList[static_cast<size_t>(shopId)].get();
  unlocked->FinishBuying();
  ShopItem* d = DetailCard();
  // The open detail card is a separate ShopItem with its own flags. Its FinishBuying finds the
  // item already owned, so it only updates and wears it without charging again.
  if (d && d->gameObject()->activeInHierarchy() && d->itemIndex == unlocked->itemIndex && d->type == unlocked->type)
    d->FinishBuying();
}

// ---------------------------------------------------------------- opening and closing

void StoreManager::UpdateCoins() {
  StartManager::Instance()->UpdateCoins();
  if (engine::ui::Text* t = tmp_coins.get()) t->set_text(std::to_string(SaveLoadManager::currentData.coins));
}

bool StoreManager::IsOpen() const { return Shown(shopPanel.get()); }

void StoreManager::OpenShop() {
  GameObject* p = shopPanel.get();
  if (!p || StartManager::Instance()->isLoading) return;
  // Both counters move on, so neither a pending close nor a pending sheet hide from before can act
  // on the reopened shop. The sheet is shown explicitly because closing from the detail panel
  // leaves it hidden.
  ++openSerial_;
  ++sheetSerial_;
  p->SetActive(true);
  ShowSheet(true);
  UpdateCoins();
  if (ButtonShopSelect* slide = shopSlide.get()) slide->SlideIn();
}

void StoreManager::CloseShop() {
  GameObject* p = shopPanel.get();
  if (!p || !p->activeSelf()) return;
  for (ShopItem* c : Cards()) c->CancelHold();
  CancelBuy();
  EndDetail();
  // The try-on ends: the swordsman wears what the record says.
  if (PlayerDressManager* dress = PlayerDressManager::Instance()) dress->EndPreview();
  // The panel stays active while it slides, so a second close in that time gets through; it takes
  // a new serial and only its own delayed call then hides the panel.
  const int serial = ++openSerial_;
  engine::Ref<StoreManager> self(this);
  auto close = [self, serial] {
    // Opened again while it slid away: it stays open.
    if (self && self->openSerial_ == serial)
      if (GameObject* panel = self->shopPanel.get()) panel->SetActive(false);
  };
  if (ButtonShopSelect* slide = shopSlide.get()) {
    slide->HideItemPanel();
    engine::Tween::DelayedCall(kCloseSeconds, close)->SetTarget(this);
  } else {
    // With nothing to slide, the panel is hidden at once; the serial was just taken, so the check
    // passes.
    close();
  }
}

void StoreManager::AskToBuy(ShopItem* item) {
  GameObject* panel = buyConfirmPanel.get();
  if (!item || !panel) return;
  pending_ = item;
  if (engine::ui::Text* t = tmp_confirm.get())
    t->set_text("以 " + std::to_string(item->itemPrice) + " 银两购买「" + item->itemShopName + "」？");
  panel->SetActive(true);
}

bool StoreManager::ConfirmShown() const { return Shown(buyConfirmPanel.get()); }

void StoreManager::ConfirmBuy() {
  // Only a confirmation on the open panel buys: a stray call with it closed does nothing.
  ShopItem* item = pending_.get();
  if (!ConfirmShown() || !item) return;
  // Clears pending_ and hides the panel before buying, so a repeated call finds nothing to
  // confirm; the item was fetched beforehand for that reason.
  CancelBuy();
  // The card may have become owned while the question was up. Coins are checked again inside
  // FinishBuying.
  if (!item->isBuy) item->FinishBuying();
}

void StoreManager::CancelBuy() {
  pending_.reset();
  if (GameObject* panel = buyConfirmPanel.get()) panel->SetActive(false);
}

void StoreManager::Reflect(engine::TypeBuilder<StoreManager>& t) {
  using S = StoreManager;
  // The strings are the names these members are registered under, so renaming a C++ member must
  // leave its string alone. UpdateAllShopItem is overloaded, and the cast below selects the
  // version without arguments.
  t.Field("buttonList", &S::buttonList)
      .Field("buttonShopSelect", &S::buttonShopSelect)
      .Field("shopItemListOffset", &S::shopItemListOffset)
      .Field("shopAdItemList", &S::shopAdItemList)
      .Field("shopInfoPanel", &S::shopInfoPanel)
      .Field("tmp_dressName", &S::tmp_dressName)
      .Field("tmp_dressInfo", &S::tmp_dressInfo)
      .Field("dressDescribeList", &S::dressDescribeList)
      .Field("shopPanel", &S::shopPanel)
      .Field("shopSlide", &S::shopSlide)
      .Field("shopShade", &S::shopShade)
      .Field("tmp_wornWith", &S::tmp_wornWith)
      .Field("tmp_setAdds", &S::tmp_setAdds)
      .Field("buyConfirmPanel", &S::buyConfirmPanel)
      .Field("tmp_confirm", &S::tmp_confirm)
      .Field("tmp_coins", &S::tmp_coins)
      .Method("StartDefault", &S::StartDefault)
      .Method("OnClick", &S::OnClick)
      .Method("UpdateAllShopItem", static_cast<void (S::*)()>(&S::UpdateAllShopItem))
      .Method("ShowShopItemInfo", &S::ShowShopItemInfo)
      .Method("ShowDressInfo", &S::ShowDressInfo)
      .Method("HideDressInfo", &S::HideDressInfo)
      .Method("UnlockShopItem", &S::UnlockShopItem)
      .Method("OpenShop", &S::OpenShop)
      .Method("CloseShop", &S::CloseShop)
      .Method("CloseShopItemInfo", &S::CloseShopItemInfo)
      .Method("ConfirmBuy", &S::ConfirmBuy)
      .Method("CancelBuy", &S::CancelBuy);
}
