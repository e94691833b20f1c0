#pragma once
// Sets its object's active flag when it is created: objects a designer keeps visible while editing
// but that the game starts without (or the other way round).
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace util {

class DisableOnStart : public engine::Component {
 public:
  /// Sets the object inactive when `disable`, active otherwise.
  void Awake() override;
  static void Reflect(engine::TypeBuilder<DisableOnStart>& t);

  bool disable = false;
};

}  // namespace util
