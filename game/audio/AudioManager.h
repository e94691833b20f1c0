#pragma once
// The scene's named sounds: a scene lists its sounds once (`sounds`) and other components then play,
// stop, fade or re-level them by the clip's name. Each entry becomes an audio source on a child object
// named after its clip, routed to the entry's mixer group, so the player's volume settings reach it
// through the group ("BGM", "VFX", ...) the entry names.
//
// A name that is not registered is a warning "名为<name>音频不存在" and changes nothing. Every name
// is looked up in the current manager (`instance`, the one created last).
#include <map>
#include <string>
#include <vector>

#include "audio/AudioData.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class AudioSource;
}

class AudioManager : public engine::Component {
 public:
  /// Registers every entry of `sounds`, in order (runs on the first frame). Two entries whose clips
  /// share a name: the second throws, ending the registration; the sources made before it stay.
  void InitAudioSource();
  /// Plays the sound from its start; with `isWait` a sound already playing is left as it is.
  /// An empty name does nothing.
  void PlayAudio(const std::string& name, bool isWait);
  /// Starts the sound if it is not playing and sets its volume (0..1) in both cases. An empty name
  /// does nothing.
  void PlayAudio(const std::string& name, float volume);
  /// Plays the sound's clip once at a world point on a one-shot source of its own, at the registered
  /// volume × `volumeFactor`, through the same group; the registered source is not touched.
  void PlayAudioAtPoint(const std::string& name, engine::Vector3 PointPosition, float volumeFactor);
  /// Stops at once, or fades out first (FadeOutAudio) with `isFade`.
  void StopAudio(const std::string& name, bool isFade);
  /// Sets the registered source's volume.
  void SetAudioVolume(const std::string& name, float volume);
  /// Gives `volume` to every registered source routed to the group named `groupName` (sources
  /// without a group never match).
  void SetGroupAudioVolume(const std::string& groupName, float volume);
  /// Lowers the volume by 0.01 every 0.01 s (scaled time) while it is above 0.02, then stops the
  /// source and gives it back `StartVolume`, so it next plays as loud as before.
  engine::Task FadeOutAudio(engine::Ref<engine::AudioSource> audio, float StartVolume);

  /// The registered source of `name`, or null (no warning): for tests and the state dump.
  engine::AudioSource* Find(const std::string& name) const;
  /// Every registered name, in order.
  std::vector<std::string> Names() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<AudioManager>& t);

  /// The current manager, set when one is created.
  static inline engine::Ref<AudioManager> instance;

  // ---- designer fields, in declaration order ----
  /// The mixer the designers name; the groups come from the entries, so nothing reads it.
  std::string mixer;
  std::vector<AudioData> sounds;

 private:
  /// The registered source of `name`, or null after the warning.
  engine::AudioSource* Lookup(const std::string& name) const;

  std::map<std::string, engine::Ref<engine::AudioSource>> audioDic;
  /// Registration order (the dictionary sorts by name).
  std::vector<std::string> order_;
};
