#pragma once
// The shop's section of the state dump (`game --dump-state`), read live when the dump is written.
#include "engine/core/TypeRegistry.h"

class ShopDump {
 public:
  /// Adds the section "shop" to the application's dump. Idempotent.
  static void Install();

  /// Whether the shop is open, the tab, every card (type, index, name, shop name, price, owned, worn,
  /// shown, hold fill), the set worn in full (or null) and what the set line shows, the detail panel and the
  /// hold-free confirmation; null without a shop.
  static engine::Json Shop();
};
