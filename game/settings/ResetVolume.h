#pragma once
// Re-levels a scene's authored audio sources to the volume settings once, 0.2 s (scaled) after its
// first frame: each source at its authored volume (captured at creation) × the master volume × its
// channel's volume. Every reference is optional. ReadSetting can also be wired into the settings
// screen's event lists to apply a change at once.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class AudioSource;
}

class ResetVolume : public engine::Component {
 public:
  /// Music sources × master × music, breathing × master × breathing, effects × master × effects.
  void ReadSetting();

  /// Captures the authored volumes.
  void Awake() override;
  /// Schedules ReadSetting kDelaySeconds later.
  void Start() override;
  static void Reflect(engine::TypeBuilder<ResetVolume>& t);
  static constexpr float kDelaySeconds = 0.2f;

  std::vector<engine::Ref<engine::AudioSource>> bgmAudioSource;
  engine::Ref<engine::AudioSource> breathAudioSource;
  engine::Ref<engine::AudioSource> sfxAudioSource;
  float assetsBreathVolume = 0.0f;
  std::vector<float> assetsBgmVolume;
  float assetsSfxVolume = 0.0f;
};
