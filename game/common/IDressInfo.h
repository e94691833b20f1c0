#pragma once
// The shop's line for the worn set: its name and description while cap, cape and sword are of one set.
// Provided by the start screen's shop while it lives; the dress-up reaches it through
// common::Link<IDressInfo> and skips it in scenes without a shop (the levels).
#include "common/Link.h"

namespace common {

class IDressInfo {
 public:
  virtual ~IDressInfo() = default;

  /// Shows the name and description of set `i` (indexed like the swords).
  virtual void ShowDressInfo(int i) = 0;
  /// Hides both texts.
  virtual void HideDressInfo() = 0;
};

}  // namespace common
