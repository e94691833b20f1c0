/*
 * Nothing here runs on its own: the switch to unscaled time happens when the method, registered by
 * name for reflection, is called.
 */
#include "common/MMFPlayerAdjust.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/feedback/FeedbackPlayer.h"

namespace common {

void MMFPlayerAdjust::ChangeAllFXToUnscaled() {
  auto* player = GetComponent<engine::FeedbackPlayer>();
  if (!player) {
    engine::Debug::LogError("MMFPlayerAdjust（" + gameObject()->name + "）：同一物体上没有反馈播放器");
    // Leaving here keeps the call below from dereferencing null.
    return;
  }
  player->SetAllUnscaled(true);
}

void MMFPlayerAdjust::Reflect(engine::TypeBuilder<MMFPlayerAdjust>& t) {
  t.Method("ChangeAllFXToUnscaled", &MMFPlayerAdjust::ChangeAllFXToUnscaled);
}

}  // namespace common
