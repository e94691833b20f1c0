#pragma once
// Shared by the enemy yards: turning an enemy to face a direction.
#include "engine/core/Math.h"

/// Facing (degrees about z) that points an enemy's up axis along (x, y).
inline float FacingToward(float x, float y) {
  return engine::Quaternion::LookRotation(engine::Vector3::forward(), engine::Vector3(x, y, 0)).eulerAngles().z;
}
