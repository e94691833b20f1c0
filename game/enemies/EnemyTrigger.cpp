/*
 * Switches isTrigger on the listed enemies, off in Start and on from the physics stay callback,
 * passing over entries whose enemy is gone.
 */
#include "enemies/EnemyTrigger.h"

#include "enemies/Enemy.h"
#include "engine/physics/Collider2D.h"

void EnemyTrigger::Start() {
  for (auto& e : enemies)
    if (e) e->isTrigger = false;
}

void EnemyTrigger::OnTriggerStay2D(engine::Collider2D* other) {
  if (!other || !other->CompareTag("Player")) return;
  for (auto& e : enemies)
    if (e) e->isTrigger = true;
}

void EnemyTrigger::Reflect(engine::TypeBuilder<EnemyTrigger>& t) { t.Field("enemies", &EnemyTrigger::enemies); }
