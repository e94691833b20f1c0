/*
 * Holds one snapshot of playing music in a function-local static, so it outlives the scene whose
 * source was read. Keep replaces the snapshot, and Resume empties it before checking anything, so
 * one Keep serves at most one Resume. A null clip marks the snapshot as empty.
 */
#include "level/MusicCarry.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/Time.h"

namespace {
struct Kept {
  engine::AudioClipRef clip;
  float position = 0;
  float volume = 0;
  float at = 0;  // unscaled time of the keep
};
Kept& K() {
  static Kept k;
  return k;
}
}  // namespace

void MusicCarry::Keep(const engine::AudioSource* source) {
  Clear();
  if (!source || !source->isPlaying() || !source->clip()) return;
  K() = {source->clip(), source->time(), source->volume(), engine::Time::unscaledTime};
}

bool MusicCarry::kept() { return K().clip != nullptr; }

void MusicCarry::Clear() { K() = {}; }

bool MusicCarry::Resume(engine::AudioSource* source, const engine::AudioClipRef& clip, float volume,
                        float fadeSeconds, bool loop) {
  const Kept k = K();
  Clear();
  if (!source || !clip || !k.clip || k.clip->name() != clip->name()) return false;
  float position = k.position + std::max(0.0f, engine::Time::unscaledTime - k.at);
  const float length = clip->length();
  // With a 60 s clip kept at 50 and 15 s gone since, a looping clip goes on at 5 while a one-shot
  // is held at its end, 60.
  if (length > 0) position = loop ? std::fmod(position, length) : std::min(position, length);
  source->set_clip(clip);
  source->loop = loop;
  source->set_volume(k.volume);
  source->Play();
  source->set_time(position);
  // The rest of the way up at the pace a fade from silence would take.
  const float rest = volume > 0 ? std::clamp(1.0f - k.volume / volume, 0.0f, 1.0f) : 0.0f;
  // Kept at 0.3 for a target of 0.4 and a 2 s fade, rest is 0.25 and the fade takes 0.5 s.
  engine::DOFade(source, volume, fadeSeconds * rest);
  return true;
}
