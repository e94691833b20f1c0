/*
 * Adds a weapon object to the base enemy, along with a named method that activates it.
 */
#include "enemies/GongEnemy.h"

void GongEnemy::ShowWeapon() {
  if (engine::GameObject* w = Weapon.get()) w->SetActive(true);
}

void GongEnemy::Reflect(engine::TypeBuilder<GongEnemy>& t) {
  t.Base<Enemy>().Field("Weapon", &GongEnemy::Weapon).Method("ShowWeapon", &GongEnemy::ShowWeapon);
}
