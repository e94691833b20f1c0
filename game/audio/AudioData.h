#pragma once
// One named sound as a scene lists it for the audio manager: its clip (whose name is the key it is
// played by), the mixer group it sounds through, its volume, and whether it starts at once, loops or
// sounds from a place in the world.
//
//   {"clip": "synth:page_turn", "outputGroup": "VFX", "volume": 0.8, "loop": false}
//
// Members left out keep the defaults below; a member the record does not have is refused.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/TypeRegistry.h"

struct AudioData {
  engine::AudioClipRef clip;
  engine::AudioMixerGroup* outputGroup = nullptr;
  /// 0..1.
  float volume = 1.0f;
  /// Starts playing as it is registered.
  bool playOnAwake = false;
  bool loop = false;
  /// Sounds from its object's place: fully positional between the two distances (world units).
  bool is3D = false;
  float _minDistance = 0.5f;
  float _maxDistance = 1.0f;
};

namespace engine {
/// A sound entry as a designer field: an object with the members above.
template <>
struct FieldCodec<AudioData> {
  static void Read(const Json& j, AudioData& v, ReadContext& c);
  static Json Write(const AudioData& v, const WriteContext& w);
};
}  // namespace engine
