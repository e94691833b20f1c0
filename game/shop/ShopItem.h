#pragma once
// One dress item's card in the shop (also the card of the detail panel, which mirrors the card that
// opened it and then acts on its own). Shows the picture, the shop name, the price, the owned / worn
// mark; its buy button is held to buy (the fill runs over buyMaxTime, a release lets it drain back at
// the pace it filled), and pressed on an owned item puts it on or takes it off. With hold-free aiming on,
// a tap on a buyable item asks for a confirmation instead of a hold. Coins are checked again when the
// purchase completes, so they never go below zero.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "shop/ItemType.h"

namespace engine {
class FeedbackPlayer;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class ShopItem : public engine::Component {
 public:
  /// Copies an item's values into this card and shows them.
  void SetItemInfo(ItemType mType, int mIndex, const std::string& mName, int mPrice, const std::string& mInfo,
                   engine::SpriteRef mSprite, const std::string& mShopName);
  /// Opens the detail panel for this card (it mirrors this card's item and state).
  void PanelShow();
  /// The buy button's press: starts a hold (or asks to confirm), or puts on / takes off an owned item.
  void OnPointDownBuyButton();
  /// The buy button's release: the hold ends and the fill drains back.
  void OnPointUpBuyButton();
  /// Owned and worn, from the record.
  void UpdateState();
  /// The marks, the outline and the picture for not owned / owned / worn.
  void UpdateBuyButton();
  /// The item is obtained: worn, owned, paid for and saved (nothing when the coins fall short).
  void FinishBuying();
  /// Shows the hint line for `fadeTime` seconds; a hint already shown stays and this one is dropped.
  void ShowBuyInfo(const std::string& text, float fadeTime);
  /// Plays the buy feedback.
  void PlayBuyFeedback();
  /// Ends a hold at once: the fill empties, nothing is bought (the shop closing).
  void CancelHold();

  /// Index 2 of every type: unlocked by a rewarded video, not bought.
  bool IsAdvertItem() const { return itemIndex == kAdvertIndex; }
  /// What the price line shows: the price, or for the advert item that its unlock is not open yet.
  std::string PriceText() const;
  /// The shown fill of the hold, 0..1 (0 without a fill image).
  float Fill() const;

  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<ShopItem>& t);

  static constexpr int kAdvertIndex = 2;
  /// Seconds a hint stays up.
  static constexpr float kHintSeconds = 2.0f;
  /// Seconds of hold that buy an item, and that request the advert of the advert item.
  static constexpr float kBuySeconds = 2.0f;
  static constexpr float kAdvertSeconds = 0.5f;
  /// The reward kind of the advert items' videos ("shopItem").
  static constexpr int kShopItemReward = 5;

  // ---- designer fields and state, in declaration order ----
  ItemType type = ItemType::cap;
  bool isBuy = false;
  bool isEquiped = false;
  std::string itemName;
  int itemIndex = 0;
  std::string itemShopName;
  int itemPrice = 0;
  std::string itemInfo;
  engine::SpriteRef item_Image;
  engine::Ref<engine::ui::Button> buyButton;
  /// [0] not owned, [1] owned, [2] worn.
  std::vector<engine::Ref<engine::ui::Image>> buttomStateImage;
  engine::Ref<engine::ui::Image> buttonOutline;
  engine::Ref<engine::ui::Text> tmp_Name;
  engine::Ref<engine::ui::Text> tmp_price;
  engine::Ref<engine::ui::Text> tmp_info;
  engine::Ref<engine::ui::Text> tmp_describe;
  engine::Ref<engine::ui::Text> tmp_buyInfo;
  engine::Ref<engine::ui::Image> UI_Image;
  engine::Ref<engine::ui::Image> Buy_Image;
  engine::Ref<engine::FeedbackPlayer> buyFeedback;
  bool buyPressing = false;
  float buyTimer = 0.0f;
  float buyMaxTime = kBuySeconds;
  std::string _nomal = "初始装备";

 private:
  void SetFill(float f);
  void HoldEnded();
  /// Asks the advert manager for the "shopItem" video of this card's dress type.
  void RequestAdvert();

  int hintSerial_ = 0;
};
