/*
 * Deactivates its own object on contact with a wall, provided canCrossWall is true; nothing here
 * activates it again.
 */
#include "enemies/HideOnTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

void HideOnTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->gameObject() || other->gameObject()->layer() != kWallLayer) return;
  if (canCrossWall) gameObject()->SetActive(false);
}

void HideOnTrigger::Reflect(engine::TypeBuilder<HideOnTrigger>& t) {
  t.Field("canCrossWall", &HideOnTrigger::canCrossWall);
}
