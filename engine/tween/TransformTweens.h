#pragma once
// Tweens of a Transform's placement; the transform is the target, so Kill(transform) and its
// destruction end them. Built on Tween::To (see Tween.h for the rules).
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

/// World position to `to` over `seconds`.
Tween* DOMove(Transform* t, Vector3 to, float seconds);
/// Local position to `to`.
Tween* DOLocalMove(Transform* t, Vector3 to, float seconds);
/// Local scale to `to`.
Tween* DOScale(Transform* t, Vector3 to, float seconds);
/// Local scale to (s, s, s).
Tween* DOScale(Transform* t, float s, float seconds);
/// Local rotation to the Euler angles `euler` (degrees), turning the short way.
Tween* DOLocalRotate(Transform* t, Vector3 euler, float seconds);
/// World rotation to the Euler angles `euler` (degrees), turning the short way; for 2D, (0, 0, z).
Tween* DORotate(Transform* t, Vector3 euler, float seconds);

}  // namespace engine
