/*
 * Ends the level through the level run when the player enters, and does nothing when no run is
 * linked.
 */
#include "enemies/LevelTrigger.h"

#include "common/ILevelRun.h"
#include "common/Link.h"
#include "engine/physics/Collider2D.h"

void LevelTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->CompareTag("Player")) return;
  common::ILevelRun* run = common::Link<common::ILevelRun>::Get();
  if (run && run->EnemyCount() > 0 && !run->IsSucceed()) {
    // Set before the ending runs, so a further entry fails the check above.
    run->SetSucceed(true);
    run->LevelSucceed();
  }
}
