/*
 * Stores the group tree as a flat list in which each group points up to its parent, so a path is
 * resolved by scanning for a matching child at every step. The list is built on first use with
 * Master at its front and is only ever appended to, which lets Master() take the front. Bare names
 * are searched across the whole list, while paths go through Walk, which is also where groups are
 * made.
 */
#include "engine/audio/AudioMixer.h"

#include <memory>

namespace engine {

namespace {
struct Groups {
  // Held by pointer so that a group's address stays fixed when the vector grows.
  std::vector<std::unique_ptr<AudioMixerGroup>> all;
  Groups() { all.push_back(std::make_unique<AudioMixerGroup>("Master", nullptr)); }
};
Groups& G() {
  static Groups g;
  return g;
}
AudioMixerGroup* ByName(const std::string& name) {
  for (auto& g : G().all)
    if (g->name() == name) return g.get();
  return nullptr;
}
AudioMixerGroup* ChildOf(AudioMixerGroup* parent, const std::string& name) {
  for (auto& g : G().all)
    if (g->parent() == parent && g->name() == name) return g.get();
  return nullptr;
}
// Empty parts are skipped, so "SFX//Hits" equals "SFX/Hits" and "" yields Master. Only a leading
// "Master" names the root; in "Master/Master" the second is an ordinary child.
AudioMixerGroup* Walk(const std::string& path, bool create) {
  AudioMixerGroup* cur = AudioMixer::Master();
  size_t start = 0;
  bool first = true;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    start = slash == std::string::npos ? path.size() + 1 : slash + 1;
    if (part.empty()) continue;
    if (first && part == "Master") {
      first = false;
      continue;
    }
    first = false;
    AudioMixerGroup* next = ChildOf(cur, part);
    if (!next) {
      if (!create) return nullptr;
      G().all.push_back(std::make_unique<AudioMixerGroup>(part, cur));
      next = G().all.back().get();
    }
    cur = next;
  }
  return cur;
}
}  // namespace

AudioMixerGroup* AudioMixer::Master() { return G().all.front().get(); }

AudioMixerGroup* AudioMixer::Find(const std::string& nameOrPath) {
  if (nameOrPath.find('/') != std::string::npos) return Walk(nameOrPath, false);
  return ByName(nameOrPath);
}

AudioMixerGroup* AudioMixer::Group(const std::string& nameOrPath) {
  // Looking first lets a bare "Hits" reach an existing Master/SFX/Hits instead of making a second
  // one under Master.
  if (AudioMixerGroup* g = Find(nameOrPath)) return g;
  return Walk(nameOrPath, true);
}

void AudioMixer::SetGroupVolume(const std::string& nameOrPath, float volume) { Group(nameOrPath)->set_volume(volume); }

float AudioMixer::GetGroupVolume(const std::string& nameOrPath) {
  AudioMixerGroup* g = Find(nameOrPath);
  return g ? g->volume() : 1.0f;
}

std::vector<AudioMixerGroup*> AudioMixer::Groups() {
  std::vector<AudioMixerGroup*> out;
  for (auto& g : G().all) out.push_back(g.get());
  return out;
}

void AudioMixer::ResetVolumes() {
  for (auto& g : G().all) {
    g->set_volume(1.0f);
    g->mute = false;
  }
}

}  // namespace engine
