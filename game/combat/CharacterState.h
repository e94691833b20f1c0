#pragma once
// The swordsman's state. The boss's dash engine shares it and is the only user of ForceOut.
#include "engine/core/EnumNames.h"

enum class CharacterState : int {
  Idle = 0,
  /// Gathering breath (the press is held).
  In = 1,
  /// Dashing along the planned path.
  Out = 2,
  /// A forced dash (boss only).
  ForceOut = 3,
  Tired = 4,
};

ENGINE_ENUM_NAMES(CharacterState, Idle, In, Out, ForceOut, Tired)
