#pragma once
// Sits on an enemy's attack zone (tagged "Damage") and names the enemy it belongs to, so the player's
// damage handling can take that enemy's `damage`.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

class Enemy;

class FindEnemyScript : public engine::Component {
 public:
  /// The enemy owning this zone (null once it is gone).
  Enemy* GetEnemyScript() const { return enemy.get(); }

  static void Reflect(engine::TypeBuilder<FindEnemyScript>& t);

  engine::Ref<Enemy> enemy;
};
