#pragma once
// Plays one clip: volume, pitch, looping, play-on-awake, 2D or positional relative to the listener, and
// an output mixer group.
//
// Playback is timed by the engine, not by the sound device: a playing source advances by the frame's
// unscaled time × pitch (sound is not slowed by the time scale), so `isPlaying` and `time` read the same
// with a real device, the dummy driver or no mixer at all; a non-looping source stops once its clip has
// played out. The mixer only renders what this clock says.
//
// Heard volume = volume × the group's effective volume (no group: the mixer is bypassed) × attenuation.
// Attenuation of a positional source (spatialBlend 1) depends on the distance to the listener measured
// in the game plane (the camera's depth offset is not a distance the player perceives):
//   Logarithmic: minDistance / clamp(d, minDistance, maxDistance); Linear: 1 at minDistance, 0 at maxDistance.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

struct Mix_Chunk;

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  /// Plays the clip from the start (a playing source restarts; a paused one too).
  void Play();
  /// Stops and rewinds to 0. One-shots started from this source stop as well.
  void Stop();
  /// Holds the position; isPlaying turns false until UnPause or Play.
  void Pause();
  void UnPause();
  /// Playing and not paused.
  bool isPlaying() const { return playing_ && !paused_; }
  /// Position in the clip, seconds (0..length).
  float time() const { return static_cast<float>(time_); }
  /// Moves the play position (clamped to the clip); a playing source continues from there.
  void set_time(float seconds);

  /// Plays `clip` once on a separate voice at volume × `volumeScale`, following this source's position,
  /// group and volume; it does not change `clip` or `isPlaying`.
  void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
  /// Plays `clip` once at a world point on a new object "One shot audio" that is destroyed when it ends.
  static AudioSource* PlayClipAtPoint(const AudioClipRef& clip, Vector3 position, float volume = 1.0f,
                                     AudioMixerGroup* group = nullptr);

  const AudioClipRef& clip() const { return clip_; }
  /// Changing the clip stops the source.
  void set_clip(AudioClipRef c);
  /// 0..1.
  float volume() const { return volume_; }
  void set_volume(float v);
  /// Playback rate and pitch; 1 is normal; values at or below 0 hold the position.
  float pitch() const { return pitch_; }
  void set_pitch(float p);

  /// The gain the mixer applies this frame: volume × group × attenuation (0 when muted or not playing).
  float mixVolume() const { return mixVolume_; }
  /// Positional attenuation alone (1 for a 2D source or without a listener).
  float attenuation() const;
  /// The mixer channel this source sounds on, -1 when none (no mixer, or not playing).
  int channel() const { return channel_; }

  static void Reflect(TypeBuilder<AudioSource>& t);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- designer fields ----
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  /// 0 = 2D (no attenuation), 1 = fully positional.
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  AudioMixerGroup* outputAudioMixerGroup = nullptr;

 private:
  friend class AudioSystem;
  /// Advances the play clock by `dt` real seconds; called once a frame by the audio system.
  void Advance(float dt);
  /// Applies volume, panning and pitch to the mixer channel.
  void Sync(bool listenerFound, Vector3 listener);
  /// Starts the mixer at `time_` (no-op without a mixer).
  void Issue();
  void Silence();
  bool oneShotDone() const { return isOneShot_ && !playing_; }

  AudioClipRef clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0.0;
  int startFrame_ = -1;  // frame of Play: that frame's time is not played yet
  float mixVolume_ = 0.0f;

  // mixer state
  int channel_ = -1;
  float issuedPitch_ = 1.0f;
  bool issuedWhole_ = false;  // the channel loops the whole clip by itself
  std::shared_ptr<std::vector<float>> pitched_;  // the clip resampled for issuedPitch_ (null at pitch 1)
  const AudioClip* pitchedFrom_ = nullptr;
  float pitchedFor_ = 1.0f;
  std::unique_ptr<Mix_Chunk> voice_;  // the part of the data the channel plays

  // one-shot voices
  bool isOneShot_ = false;
  Ref<AudioSource> owner_;   // the source whose volume, group and position a one-shot follows
  float volumeScale_ = 1.0f;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AudioRolloffMode, Logarithmic, Linear)
