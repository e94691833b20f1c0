#pragma once
#include <cstdint>

/// What opens a Door: the swordsman entering its zone, or the death of all its enemies.
enum class DoorType : int32_t { area = 0, enemy = 1 };
