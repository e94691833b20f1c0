#pragma once
// Tweens of UI values on top of Tween::To (see engine/tween/Tween.h for easing, loops, delays and time).
// The component is the tween's target, so TweenManager::Kill(component) and its destruction end them.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine::ui {

class Graphic;
class Image;
class RectTransform;

/// The graphic's colour (alpha included) to `to` over `seconds`.
Tween* DOColor(Graphic* graphic, Color to, float seconds);
/// The graphic's alpha alone to `alpha` over `seconds`.
Tween* DOFade(Graphic* graphic, float alpha, float seconds);
/// The image's fill amount to `amount` (0..1) over `seconds`.
Tween* DOFillAmount(Image* image, float amount, float seconds);
/// The element's anchored position to `to` over `seconds`.
Tween* DOAnchorPos(RectTransform* rect, Vector2 to, float seconds);

}  // namespace engine::ui
