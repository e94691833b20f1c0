#pragma once
// Placed in every shipped scene: when created it switches off the renderer's runtime debug panel and
// its toggle key, so a player never opens it by accident. A developer run (--render-debug) keeps it.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace common {

class DisableURPDebugUpdater : public engine::Component {
 public:
  void Awake() override;
  static void Reflect(engine::TypeBuilder<DisableURPDebugUpdater>& t);
};

}  // namespace common
