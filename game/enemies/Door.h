#pragma once
// A door that swings open by a rotation tween: type `area` when the swordsman enters its zone, type
// `enemy` once every listed enemy is dead. An `enemy` door keeps no opened flag: while its condition
// holds it starts its tween again every frame (each new tween heads for the same pose).
#include <vector>

#include "enemies/DoorType.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

class Enemy;

class Door : public engine::Component {
 public:
  /// Tweens the local rotation to `rotation` over openTime seconds (scaled), the short way.
  void OpenDoor();

  /// Type `enemy`: opens while every listed enemy is dead (an empty list, or enemies gone, count).
  void Update() override;
  /// Type `area`: opens when a "Player"-tagged collider enters.
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<Door>& t);

  // ---- designer fields, in declaration order ----
  DoorType doorType = DoorType::area;
  /// Seconds.
  float openTime = 0.0f;
  /// The open pose: local Euler angles in degrees.
  engine::Vector3 rotation;
  /// Used by type `enemy`.
  std::vector<engine::Ref<Enemy>> enemies;
};
