#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<Ref<AudioListener>>& Enabled() {
  static std::vector<Ref<AudioListener>> v;
  return v;
}
}  // namespace

AudioListener* AudioListener::current() {
  auto& v = Enabled();
  v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<AudioListener>& r) { return !r; }), v.end());
  for (auto& r : v)
    if (r->isActiveAndEnabled()) return r.get();
  return nullptr;
}

void AudioListener::OnEnable() { Enabled().push_back(this); }

void AudioListener::OnDisable() {
  auto& v = Enabled();
  v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<AudioListener>& r) { return !r || r.get() == this; }),
          v.end());
}

}  // namespace engine
