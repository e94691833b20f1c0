#pragma once
// Volume fades on top of Tween::To (see engine/tween/Tween.h for easing, loops, delays and time).
#include "engine/tween/Tween.h"

namespace engine {

class AudioSource;
class AudioMixerGroup;

/// Fades the source's volume to `endVolume` (0..1) over `seconds`; the source is the target, so
/// TweenManager::Kill(source) and the source's destruction end the fade.
Tween* DOFade(AudioSource* source, float endVolume, float seconds);
/// Fades a mixer group's own volume; groups outlive scenes, so nothing but the tween's handle ends it.
Tween* DOFade(AudioMixerGroup* group, float endVolume, float seconds);

}  // namespace engine
