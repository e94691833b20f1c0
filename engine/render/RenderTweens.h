#pragma once
// Tweens of render values on top of Tween::To (see engine/tween/Tween.h for easing, loops, delays and
// time). The component is the tween's target, so TweenManager::Kill(component) and its destruction end them.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class SpriteRenderer;
class Camera;
class FollowCamera;

/// The sprite's colour (alpha included) to `to` over `seconds`.
Tween* DOColor(SpriteRenderer* sprite, Color to, float seconds);
/// The sprite's alpha alone to `alpha` over `seconds`.
Tween* DOFade(SpriteRenderer* sprite, float alpha, float seconds);
/// The camera's orthographic size to `size` over `seconds`.
Tween* DOOrthoSize(Camera* camera, float size, float seconds);
/// The follow camera's lens size to `size` over `seconds`.
Tween* DOOrthoSize(FollowCamera* camera, float size, float seconds);
/// The follow camera's follow offset to `offset` over `seconds`.
Tween* DOFollowOffset(FollowCamera* camera, Vector3 offset, float seconds);

}  // namespace engine
