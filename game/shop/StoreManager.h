#pragma once
// The shop on the start screen: filter tabs (all, caps, capes, swords) over the item cards, the detail
// panel of a chosen card, and the name and description of the full set the swordsman wears. A new
// player is given the starting item of every type when the shop starts. Choosing a card lets the
// swordsman try its item on until the shop closes; the record changes only through a purchase or by
// putting an owned item on or off. With hold-free aiming on, a purchase is confirmed by a tap.
#include <string>
#include <vector>

#include "common/IDressInfo.h"
#include "common/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "shop/DressDescribe.h"
#include "shop/ItemType.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine
class ButtonShopSelect;
class ShopItem;

class StoreManager : public common::Singleton<StoreManager>, public common::IDressInfo {
 public:
  /// The scene's shop, or null without one.
  static StoreManager* Instance() { return instance.get(); }

  /// Opens the shop: tab 0, the starting items for a new player, every card from the record, the dress on
  /// the swordsman.
  void StartDefault();
  /// Selects filter tab `index`: 0 all, 1 caps, 2 capes, 3 swords (any other leaves the cards as they are).
  void OnClick(int index);
  /// Every card from the record.
  void UpdateAllShopItem();
  /// The card of `type` named `itemName` owned and worn, every other card of that type not worn.
  void UpdateAllShopItem(ItemType type, const std::string& itemName);
  /// Shows the detail panel; the swordsman tries its item on until the shop closes.
  void ShowShopItemInfo();
  /// Shows set `i`'s name and description.
  void ShowDressInfo(int i) override;
  /// Hides the set's name and description.
  void HideDressInfo() override;
  /// Grants advert item `shopId` (1 cap, 2 cape, 3 sword) after a verified rewarded video.
  void UnlockShopItem(int shopId);

  // ---- the screen around it ----
  /// The start screen's shop button: shows the shop, sliding in.
  void OpenShop();
  /// Closes the shop: a hold in progress buys nothing, the confirmation and the detail panel close, the
  /// swordsman wears what the record says again.
  void CloseShop();
  /// Closes the detail panel and slides the sheet of cards back (what was tried on stays on until the shop
  /// closes, so pieces can be tried together).
  void CloseShopItemInfo();
  /// Hold-free purchase: asks to confirm buying `item`'s item.
  void AskToBuy(ShopItem* item);
  /// The confirmation's buttons.
  void ConfirmBuy();
  void CancelBuy();

  /// The detail panel's card (shopAdItemList[0]).
  ShopItem* DetailCard() const;
  /// Every card of the grid, in order.
  std::vector<ShopItem*> Cards() const;
  /// The grid's card of `type` and `index`, or null.
  ShopItem* CardOf(ItemType type, int index) const;
  bool IsOpen() const;
  bool DetailShown() const;
  bool ConfirmShown() const;
  int currentTab() const { return tab_; }
  /// The sheet's coins and the start screen's show the record's.
  void UpdateCoins();
  /// The card waiting for a confirmation, or null.
  ShopItem* pendingBuy() const { return pending_.get(); }

  /// The record: whether `type`'s item `index` is owned, and the name of the one worn.
  static bool Owns(ItemType type, int index);
  static const std::string& WornName(ItemType type);
  /// The index of the set worn in full (the sword's index), or -1 when the three names differ.
  static int WornSet();
  /// The set an item belongs to (the sword of its name), or -1.
  int SetOf(const std::string& itemName) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<StoreManager>& t);
  /// After the start screen has loaded and saved the record.
  static constexpr int kExecutionOrder = -600;
  /// Seconds over which a tab grows and darkens.
  static constexpr float kTabSeconds = 0.2f;
  /// Seconds the closing shop takes to slide away.
  static constexpr float kCloseSeconds = 0.2f;

  // ---- designer fields, in declaration order ----
  std::vector<engine::Ref<engine::ui::Button>> buttonList;
  engine::Ref<engine::Transform> buttonShopSelect;
  engine::Ref<engine::Transform> shopItemListOffset;
  /// [0] the detail panel's card, [1] [2] [3] the advert cap, cape and sword.
  std::vector<engine::Ref<ShopItem>> shopAdItemList;
  engine::Ref<engine::GameObject> shopInfoPanel;
  engine::Ref<engine::ui::Text> tmp_dressName;
  engine::Ref<engine::ui::Text> tmp_dressInfo;
  std::vector<DressDescribe> dressDescribeList;
  /// The shop's whole panel, opened from the start screen, and the sheet that slides it in.
  engine::Ref<engine::GameObject> shopPanel;
  engine::Ref<ButtonShopSelect> shopSlide;
  /// The shop's shade over the start screen, cleared while the detail panel lets the swordsman show.
  engine::Ref<engine::GameObject> shopShade;
  /// The detail panel's lines: what the item is worn with, and what its full set adds.
  engine::Ref<engine::ui::Text> tmp_wornWith;
  engine::Ref<engine::ui::Text> tmp_setAdds;
  /// The hold-free purchase's confirmation and its question.
  engine::Ref<engine::GameObject> buyConfirmPanel;
  engine::Ref<engine::ui::Text> tmp_confirm;
  /// The coins, shown on the sheet.
  engine::Ref<engine::ui::Text> tmp_coins;

  static inline engine::Ref<StoreManager> instance;

 private:
  /// Shows or hides the sheet of cards (hidden once it has slid away for the detail panel).
  void ShowSheet(bool shown);
  /// Hides the detail panel, leaving the sheet where it is.
  void EndDetail();
  /// The detail panel's two lines for its card.
  void FillDetailLines();
  /// The shop name of the item worn of `type` (its grid card's), or the worn name.
  std::string WornShopName(ItemType type) const;

  int tab_ = 0;
  int openSerial_ = 0;
  int sheetSerial_ = 0;
  engine::Ref<ShopItem> pending_;
};
