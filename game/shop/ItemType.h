#pragma once
// The three kinds of dress item. Scene data and the record store the number; the names read too.
#include "engine/core/EnumNames.h"

enum class ItemType : int {
  cap = 0,
  cape = 1,
  sword = 2,
};

ENGINE_ENUM_NAMES(ItemType, cap, cape, sword)
