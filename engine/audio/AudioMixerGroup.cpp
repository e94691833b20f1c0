/*
 * Works out a group's level by walking its parent chain, and turns names in loaded data into group
 * pointers.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Math.h"

namespace engine {

void AudioMixerGroup::set_volume(float v) { volume_ = Mathf::Clamp01(v); }

float AudioMixerGroup::effectiveVolume() const {
  float v = 1.0f;
  for (const AudioMixerGroup* g = this; g; g = g->parent_) {
    // A mute anywhere up the chain wins; otherwise 0.5 under 0.5 under a full Master gives 0.25.
    if (g->mute) return 0.0f;
    v *= g->volume_;
  }
  return v;
}

void FieldCodec<AudioMixerGroup*>::Read(const Json& j, AudioMixerGroup*& v, ReadContext& c) {
  v = nullptr;
  if (j.is_null()) return;
  if (!j.is_string()) c.Fail("expected a mixer group name");
  std::string name = j.get<std::string>();
  if (name.empty()) return;
  v = AudioMixer::Group(name);
}

}  // namespace engine
