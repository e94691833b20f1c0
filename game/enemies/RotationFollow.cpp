/*
 * Resets the world rotation each frame, writing only when it differs from zero.
 */
#include "enemies/RotationFollow.h"

#include "engine/core/Transform.h"

void RotationFollow::Update() {
  if (transform()->eulerAngles() != engine::Vector3::zero()) transform()->set_eulerAngles(engine::Vector3::zero());
}
