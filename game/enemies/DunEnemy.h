#pragma once
// The shield bearer. It fights exactly as the base enemy; it has its own class so that its hit
// handling can diverge without touching the others.
#include "enemies/Enemy.h"

class DunEnemy : public Enemy {
 public:
  /// The base hit handling.
  void GetDamage(int demageValue) override;

  static void Reflect(engine::TypeBuilder<DunEnemy>& t);
};
