/*
 * Forwards hits unchanged to Enemy and registers it as reflected base.
 */
#include "enemies/DunEnemy.h"

void DunEnemy::GetDamage(int demageValue) { Enemy::GetDamage(demageValue); }

void DunEnemy::Reflect(engine::TypeBuilder<DunEnemy>& t) { t.Base<Enemy>(); }
