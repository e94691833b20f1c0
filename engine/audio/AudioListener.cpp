/*
 * Keeps enabled listeners in one shared list and picks the current one from it.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/core/EnabledList.h"

namespace engine {

namespace {
EnabledList<AudioListener>& Enabled() {
  static EnabledList<AudioListener> v;
  return v;
}
}  // namespace

// The first listed one that is active and enabled wins; null when none is.
AudioListener* AudioListener::current() {
  for (auto& r : Enabled().Live())
    if (r->isActiveAndEnabled()) return r.get();
  return nullptr;
}

void AudioListener::OnEnable() { Enabled().Add(this); }

void AudioListener::OnDisable() { Enabled().Remove(this); }

}  // namespace engine
