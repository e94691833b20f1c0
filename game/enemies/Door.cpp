/*
 * Ends both door types in the same rotation tween: Update polls the list for an enemy door, the
 * trigger callback serves an area door.
 */
#include "enemies/Door.h"

#include "enemies/Enemy.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/TransformTweens.h"

void Door::OpenDoor() { engine::DOLocalRotate(transform(), rotation, openTime); }

void Door::Update() {
  if (doorType != DoorType::enemy) return;
  // One living enemy is enough to keep the door shut for this frame.
  for (auto& e : enemies)
    // A removed body was a dead enemy.
    if (e && !e->isDie) return;
  OpenDoor();
}

void Door::OnTriggerEnter2D(engine::Collider2D* other) {
  if (doorType == DoorType::area && other && other->CompareTag("Player")) OpenDoor();
}

void Door::Reflect(engine::TypeBuilder<Door>& t) {
  t.Field("doorType", &Door::doorType)
      .Field("openTime", &Door::openTime)
      .Field("rotation", &Door::rotation)
      .Field("enemies", &Door::enemies)
      .Method("OpenDoor", &Door::OpenDoor);
}
