#pragma once
// The three states of an enemy's decision loop. Death is not one of them: `Enemy::isDie` stops the
// loop whatever the state.
#include <cstdint>

#include "engine/core/EnumNames.h"

enum class EnemyState : int32_t {
  idle = 0,
  attack = 1,
  pursuit = 2,
};

ENGINE_ENUM_NAMES(EnemyState, idle, attack, pursuit)
