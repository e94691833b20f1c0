#pragma once
// A wake zone: its enemies stay dormant from the start until the swordsman stands in the zone, then
// stay awake for good, whether he leaves or not.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

class Enemy;

class EnemyTrigger : public engine::Component {
 public:
  /// Puts every listed enemy to sleep (isTrigger false).
  void Start() override;
  /// Wakes every listed enemy while a "Player"-tagged collider is inside.
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<EnemyTrigger>& t);

  std::vector<engine::Ref<Enemy>> enemies;
};
