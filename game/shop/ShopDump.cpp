/*
 * Describes the shop as JSON by reading the store manager, its cards and the record. Shop gathers
 * every card first, then the worn set's description, then the card in the detail view, and joins
 * them with the open state, tab and coins. Hint, set and dialog texts go through ShownText, so a
 * hidden one reads null. A part that does not apply is written as null and keeps its key.
 */
#include "shop/ShopDump.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "save/SaveLoadManager.h"
#include "shop/ShopItem.h"
#include "shop/StoreManager.h"

using engine::Json;

namespace {

const char* TypeName(ItemType t) {
  switch (t) {
    case ItemType::cap: return "cap";
    case ItemType::cape: return "cape";
    case ItemType::sword: return "sword";
  }
  // Reached only by a number outside the enum; the dump then shows "?" and does not fail.
  return "?";
}

/// A text's words while it is shown, else null.
Json ShownText(const engine::Ref<engine::ui::Text>& t) {
  const engine::ui::Text* p = t.get();
  // Text inside a hidden parent counts as hidden too, even though it still holds its words.
  if (!p || !p->gameObject()->activeInHierarchy()) return nullptr;
  return p->text();
}

Json Card(const ShopItem& c) {
  // "worn" needs ownership as well, so a card whose equipped flag is set while it is not owned
  // reads false.
  return Json{{"type", TypeName(c.type)},
              {"index", c.itemIndex},
              {"name", c.itemName},
              {"shopName", c.itemShopName},
              {"price", c.itemPrice},
              {"advert", c.IsAdvertItem()},
              {"owned", c.isBuy},
              {"worn", c.isBuy && c.isEquiped},
              {"shown", c.gameObject()->activeInHierarchy()},
              {"fill", engine::JsonFloat(c.Fill())},
              {"hint", ShownText(c.tmp_buyInfo)}};
}

}  // namespace

void ShopDump::Install() { engine::Application::AddDumpSection("shop", &ShopDump::Shop); }

Json ShopDump::Shop() {
  const StoreManager* s = StoreManager::Instance();
  if (!s) return nullptr;
  Json items = Json::array();
  for (const ShopItem* c : s->Cards()) items.push_back(Card(*c));

  Json set = nullptr;
  const int worn = StoreManager::WornSet();
  // WornSet() can give a number with no description. With 4 entries, 0 to 3 are written, while -1
  // or 4 leaves the set null; the casts to size_t below depend on this test.
  if (worn >= 0 && worn < static_cast<int>(s->dressDescribeList.size()))
    set = Json{{"index", worn},
               {"name", s->dressDescribeList[static_cast<size_t>(worn)].dressName},
               {"description", s->dressDescribeList[static_cast<size_t>(worn)].dressInfo}};

  Json detail = nullptr;
  // Both conditions count: a card may be set while its view is hidden, and then the detail stays
  // null. When shown, it repeats the card's entry and adds two texts.
  if (const ShopItem* d = s->DetailCard(); d && s->DetailShown()) {
    detail = Card(*d);
    detail["wornWith"] = ShownText(s->tmp_wornWith);
    detail["setAdds"] = ShownText(s->tmp_setAdds);
  }
  return Json{{"open", s->IsOpen()},
              {"tab", s->currentTab()},
              {"coins", SaveLoadManager::currentData.coins},
              {"items", items},
              {"wornSet", set},
              {"setNameShown", ShownText(s->tmp_dressName)},
              {"setInfoShown", ShownText(s->tmp_dressInfo)},
              {"detail", detail},
              {"confirm", s->ConfirmShown() ? ShownText(s->tmp_confirm) : Json(nullptr)}};
}
