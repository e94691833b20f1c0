#pragma once
// A stored buff of the saved record. Nothing in the game grants one yet, so the list stays empty,
// but older or newer files may carry entries and they must survive a load and a save.
#include "save/BuffType.h"

struct Buff {
  BuffType type = BuffType::manaMax;
  int amount = 0;

  bool operator==(const Buff&) const = default;
};
