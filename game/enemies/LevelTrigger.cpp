#include "enemies/LevelTrigger.h"

#include "common/LevelLink.h"
#include "engine/physics/Collider2D.h"

using common::LevelLink;

void LevelTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (LevelLink::EnemyCount() > 0 && !LevelLink::IsSucceed()) {
    LevelLink::SetSucceed(true);
    LevelLink::LevelSucceed();
  }
}
