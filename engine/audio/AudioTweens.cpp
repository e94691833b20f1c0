/*
 * Builds each fade from a getter and a setter, so every step passes through the setter's 0..1
 * clamp; the pointers are captured as they are, without ownership.
 */
#include "engine/audio/AudioTweens.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"

namespace engine {

Tween* DOFade(AudioSource* source, float endVolume, float seconds) {
  return Tween::To(
      source, [source] { return source->volume(); }, [source](float v) { source->set_volume(v); }, endVolume, seconds);
}

Tween* DOFade(AudioMixerGroup* group, float endVolume, float seconds) {
  return Tween::To(
      nullptr, [group] { return group->volume(); }, [group](float v) { group->set_volume(v); }, endVolume, seconds);
}

}  // namespace engine
