#pragma once
// Lets a designer put the feedback player beside it on real time, so bullet time does not slow its
// shakes, flashes and sounds.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace common {

class MMFPlayerAdjust : public engine::Component {
 public:
  /// Sets every effect of the feedback player on the same object to unscaled time; without a player it
  /// logs an error and changes nothing.
  void ChangeAllFXToUnscaled();
  static void Reflect(engine::TypeBuilder<MMFPlayerAdjust>& t);
};

}  // namespace common
