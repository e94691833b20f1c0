#pragma once
// The mixer's groups by name, nested under "Master". Asking for a group that does not exist makes it
// (under Master, or along the path "Master/A/B"), so scenes can route to "BGM" or "SFX" without setup.
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

class AudioMixer {
 public:
  /// The root group.
  static AudioMixerGroup* Master();
  /// The group named `nameOrPath` (a bare name anywhere in the tree, or a path from Master), made if absent.
  static AudioMixerGroup* Group(const std::string& nameOrPath);
  /// The group by name or path; nullptr when there is none.
  static AudioMixerGroup* Find(const std::string& nameOrPath);
  /// Sets a group's own volume (0..1), making the group if needed.
  static void SetGroupVolume(const std::string& nameOrPath, float volume);
  /// A group's own volume; 1 for a group that does not exist.
  static float GetGroupVolume(const std::string& nameOrPath);
  /// Every group, Master first, in creation order.
  static std::vector<AudioMixerGroup*> Groups();
  /// All volumes back to 1 and mutes off (tests, or a settings reset); groups stay.
  static void ResetVolumes();
};

}  // namespace engine
