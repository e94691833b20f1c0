/*
 * Registers the enemy reference with the type registry under its field name.
 */
#include "enemies/FindEnemyScript.h"

#include "enemies/Enemy.h"

void FindEnemyScript::Reflect(engine::TypeBuilder<FindEnemyScript>& t) {
  t.Field("enemy", &FindEnemyScript::enemy);
}
