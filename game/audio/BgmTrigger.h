#pragma once
// A music zone of a level: when the swordsman (the collider tagged "Player") enters it, the level's
// music channel turns to this zone's clip, then the zone removes its own object, so each zone changes
// the music once. The music cross-fades: the piece that was playing goes on from where it was on a
// voice of its own, fading out over half the level manager's `audioFadeTime` as its stop would, while
// the zone's piece rises on the music channel from 0.01 over `audioFadeTime` to the player's music
// level (master × 0.2 × music).
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class AudioSource;
class Collider2D;
}  // namespace engine

class BgmTrigger : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  /// Carries on what `music` is playing on a new voice beside it, fading that voice out over `seconds`
  /// (scaled time) and removing it; answers the voice, or null when `music` is silent.
  static engine::AudioSource* FadeOutTail(engine::AudioSource* music, float seconds);

  static void Reflect(engine::TypeBuilder<BgmTrigger>& t);

  /// The name of the voice that carries the old piece out.
  static constexpr const char* kTailName = "BgmFadeOut";

  // ---- designer fields, in declaration order ----
  engine::AudioClipRef clip;
  bool isLoop = false;
};
