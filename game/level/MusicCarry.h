#pragma once
// The level's music carried over an instant retry: the retried level picks its music up where the old
// run left it, at the loudness it had, instead of starting it again from silence. The carry lives
// between the two scenes only: the next level start takes it or drops it.
#include "engine/audio/AudioClip.h"

namespace engine {
class AudioSource;
}

class MusicCarry {
 public:
  /// Remembers the clip, position and volume `source` plays now; nothing (and nothing kept) when it
  /// is silent.
  static void Keep(const engine::AudioSource* source);
  /// When the kept music is `clip`: plays it on `source` from its kept position moved on by the real
  /// time since, at its kept volume, and fades to `volume` at the pace of a fade-in of `fadeSeconds`
  /// from silence; true. Otherwise false. Either way the carry is used up.
  static bool Resume(engine::AudioSource* source, const engine::AudioClipRef& clip, float volume, float fadeSeconds,
                     bool loop);
  /// Whether music is kept for the next level start.
  static bool kept();
  static void Clear();
};
