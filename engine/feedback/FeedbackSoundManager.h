#pragma once
// The feedback player's sound manager: the effect volume that scales every sound a feedback plays
// (the settings put the effects volume factor here). The volume is shared by all scenes; the component
// is the handle scenes and settings screens refer to.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class AudioMixerGroup;

class FeedbackSoundManager : public Component {
 public:
  using PlayHook = std::function<void(const std::string& clip, float volume, Vector3 position)>;

  /// Sets the effect volume (clamped to 0..1).
  void SetEffectVolume(float v) { SetVolume(v); }
  float effectVolume() const { return volume(); }

  static void SetVolume(float v);
  static float volume();
  /// The mixer group the feedback sounds are routed to (null: none, the mixer's groups are bypassed).
  static void SetGroup(AudioMixerGroup* group);
  static AudioMixerGroup* group();
  /// Plays a sound of a feedback at `volume` x the effect volume: through the hook when one is set,
  /// else as a one-shot audio source at `position`. Unknown clips are logged and skipped.
  static void PlaySound(const std::string& clip, float volume, Vector3 position);
  /// Replaces how sounds are played (tests, tools); an empty hook goes back to audio sources.
  static void SetPlayHook(PlayHook hook);

  static void Reflect(TypeBuilder<FeedbackSoundManager>& t);
};

}  // namespace engine
