#pragma once
// A named bus of the mixer. A source routed to a group is heard at its own volume times the volumes of
// the group and of every group above it up to "Master". Groups live for the whole run (AudioMixer owns
// them), so sources may keep plain pointers to them.
#include <string>

#include "engine/core/TypeRegistry.h"

namespace engine {

class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, AudioMixerGroup* parent) : name_(std::move(name)), parent_(parent) {}

  const std::string& name() const { return name_; }
  /// The group this one feeds ("Master" has none).
  AudioMixerGroup* parent() const { return parent_; }
  /// This group's own linear volume, 0..1.
  float volume() const { return volume_; }
  void set_volume(float v);
  /// Product of the volumes from this group up to Master (0 when any of them is muted).
  float effectiveVolume() const;

  /// Silences the group and everything routed through it without losing its volume.
  bool mute = false;

 private:
  std::string name_;
  AudioMixerGroup* parent_;
  float volume_ = 1.0f;
};

/// A group field: the group's name ("BGM"), or a path from Master ("Master/SFX/Hits"); null or "" for none.
template <>
struct FieldCodec<AudioMixerGroup*> {
  static void Read(const Json& j, AudioMixerGroup*& v, ReadContext& c);
  static Json Write(AudioMixerGroup* const& v, const WriteContext&) { return v ? Json(v->name()) : Json(nullptr); }
};
}  // namespace engine
