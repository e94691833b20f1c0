#pragma once
// The archer. It fights as the base enemy; its weapon object is shown by its own animation: the clips
// call ShowWeapon as an animation event, so the Animator must sit on this enemy's object.
#include "enemies/Enemy.h"

class GongEnemy : public Enemy {
 public:
  /// Shows `Weapon` (an animation event; nothing in the code calls it). Nothing when unset.
  void ShowWeapon();

  static void Reflect(engine::TypeBuilder<GongEnemy>& t);

  /// The archer's weapon, hidden in the template until the first draw.
  engine::Ref<engine::GameObject> Weapon;
};
