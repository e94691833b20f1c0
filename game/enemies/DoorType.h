#pragma once
#include <cstdint>

#include "engine/core/EnumNames.h"

/// What opens a Door: the swordsman entering its zone, or the death of all its enemies.
enum class DoorType : int32_t { area = 0, enemy = 1 };

ENGINE_ENUM_NAMES(DoorType, area, enemy)
