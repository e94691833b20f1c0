/*
 * Runs a play clock for each source and mirrors it onto a mixer channel. Play, UnPause and seeking
 * change the clock state and then call Issue, which points a chunk at the samples from the current
 * position and starts it. Each frame Advance moves the clock, then Sync pushes gain and pan to the
 * channel. Silence gives up the channel without touching the clock, so a source can keep time with
 * no channel at all. One-shots are sources on objects of their own, and those with an owner copy
 * its settings in Sync.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
  // The channel reads samples owned by this object or its clip, so it must be stopped before the
  // members are freed. ReleaseChunk then catches a channel that still refers to the chunk though
  // channel_ no longer names it.
  Silence();
  AudioSystem::ReleaseChunk(voice_.get());
  AudioSystem::Untrack(this);
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip_)
      .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("loop", &AudioSource::loop)
      .Property<float>("volume", &AudioSource::volume, &AudioSource::set_volume)
      .Property<float>("pitch", &AudioSource::pitch, &AudioSource::set_pitch)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

void AudioSource::OnEnable() {
  AudioSystem::Track(this);
  if (playOnAwake && clip_ && !isOneShot_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  AudioSystem::Untrack(this);
}

void AudioSource::OnDestroy() {
  Silence();
  AudioSystem::StopOneShotsOf(this);
  AudioSystem::Untrack(this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source" +
                      (gameObject() ? std::string(" (") + gameObject()->name + ")" : std::string()));
    return;
  }
  if (!clip_) return;
  playing_ = true;
  paused_ = false;
  time_ = 0.0;
  startFrame_ = Time::frameCount;
  AudioSystem::Track(this);
  Issue();
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0;
  Silence();
  // A one-shot skips this search; StopOneShotsOf itself calls Stop on each voice it finds.
  if (!isOneShot_) AudioSystem::StopOneShotsOf(this);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  Silence();
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  Issue();
}

void AudioSource::set_time(float seconds) {
  float len = clip_ ? clip_->length() : 0.0f;
  // Without a clip the position becomes 0. A seek to the very end starts no sound, and the next
  // Advance that moves the clock stops or wraps the source.
  time_ = Mathf::Clamp(seconds, 0.0f, len);
  if (isPlaying()) Issue();
}

void AudioSource::set_clip(AudioClipRef c) {
  if (c == clip_) return;
  // Must come before the swap: at pitch 1 the channel plays straight from the old clip's samples,
  // which may be freed with the last reference.
  Stop();
  clip_ = std::move(c);
}

void AudioSource::set_volume(float v) { volume_ = Mathf::Clamp01(v); }

void AudioSource::set_pitch(float p) { pitch_ = p; }

void AudioSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
  if (!c) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  GameObject* go = GameObject::Create("One shot audio");
  go->transform()->set_position(transform()->position());
  auto* s = go->AddComponent<AudioSource>();
  s->isOneShot_ = true;
  s->owner_ = this;
  // Kept apart from volume_ because Sync recomputes the product from the owner's current volume:
  // 0.5 with a scale of 0.8 is heard at 0.4, and follows later changes. The owner's mute is also
  // picked up there.
  s->volumeScale_ = volumeScale;
  s->clip_ = c;
  s->outputAudioMixerGroup = outputAudioMixerGroup;
  s->spatialBlend = spatialBlend;
  s->minDistance = minDistance;
  s->maxDistance = maxDistance;
  s->rolloffMode = rolloffMode;
  s->pitch_ = pitch_;
  s->volume_ = Mathf::Clamp01(volume_ * volumeScale);
  s->Play();
}

AudioSource* AudioSource::PlayClipAtPoint(const AudioClipRef& c, Vector3 position, float volume,
                                         AudioMixerGroup* group) {
  if (!c) return nullptr;
  GameObject* go = GameObject::Create("One shot audio");
  go->transform()->set_position(position);
  auto* s = go->AddComponent<AudioSource>();
  s->isOneShot_ = true;
  s->clip_ = c;
  s->spatialBlend = 1.0f;
  s->outputAudioMixerGroup = group;
  s->set_volume(volume);
  s->Play();
  return s;
}

float AudioSource::attenuation() const {
  Vector3 listener;
  if (!AudioSystem::ListenerPosition(listener)) return 1.0f;
  // The blend mixes full level with the distance result. At distance 4 with minDistance 1, the
  // logarithmic curve gives 0.25, so a blend of 0.5 yields 0.5 + 0.5 × 0.25 = 0.625.
  float s = Mathf::Clamp01(spatialBlend);
  if (s <= 0.0f) return 1.0f;
  Vector2 d2 = Vector2(transform()->position()) - Vector2(listener);
  float d = d2.magnitude();
  // The floor on lo keeps the division away from zero, and hi is never below lo, so a maxDistance
  // under minDistance still forms a valid range. In that case the linear mode becomes a step from
  // 1 to 0 at lo.
  float lo = std::max(minDistance, 1e-4f), hi = std::max(maxDistance, lo);
  float att;
  if (rolloffMode == AudioRolloffMode::Linear)
    att = hi > lo ? Mathf::Clamp01((hi - d) / (hi - lo)) : (d <= lo ? 1.0f : 0.0f);
  else
    att = lo / Mathf::Clamp(d, lo, hi);
  return (1.0f - s) + s * att;
}

void AudioSource::Advance(float dt) {
  if (!isPlaying() || !clip_) return;
  if (startFrame_ == Time::frameCount) return;  // started this frame: its first frame of sound is still ahead
  if (pitch_ <= 0.0f) return;
  double len = clip_->length();
  if (len <= 0.0) {
    Stop();
    return;
  }
  // The clock counts seconds of the clip, not real seconds: at pitch 2 a 0.1 s frame moves it by
  // 0.2.
  time_ += static_cast<double>(dt) * pitch_;
  if (time_ < len) return;
  if (loop) {
    // Keeps the overshoot so loops do not drift: 2.2 s into a 2 s clip continues at 0.2 s.
    time_ = std::fmod(time_, len);
    if (!issuedWhole_) Issue();  // the channel only had the tail from a seek; hand it the whole loop now
  } else {
    playing_ = false;
    time_ = 0.0;
    Silence();
  }
}

void AudioSource::Sync(bool listenerFound, Vector3 listener) {
  if (isOneShot_ && owner_) {
    AudioSource* o = owner_.get();
    transform()->set_position(o->transform()->position());
    volume_ = Mathf::Clamp01(o->volume_ * volumeScale_);
    pitch_ = o->pitch_;
    outputAudioMixerGroup = o->outputAudioMixerGroup;
    mute = o->mute;
  }
  float gain = mute ? 0.0f : volume_;
  if (outputAudioMixerGroup) gain *= outputAudioMixerGroup->effectiveVolume();
  float pan = 0.0f;
  float s = Mathf::Clamp01(spatialBlend);
  if (listenerFound && s > 0.0f) {
    gain *= attenuation();
    Vector2 d2 = Vector2(transform()->position()) - Vector2(listener);
    // Dividing by at least minDistance eases the pan to the centre as the source nears the
    // listener, instead of flipping sides. With minDistance 1 and full blend, a source 0.5 to the
    // right pans by 0.375.
    float d = std::max(d2.magnitude(), std::max(minDistance, 1e-4f));
    pan = s * 0.75f * Mathf::Clamp(d2.x / d, -1.0f, 1.0f);
  }
  // Set before the channel checks, so mixVolume() is also right for a source without a channel.
  mixVolume_ = isPlaying() ? gain : 0.0f;
  if (channel_ < 0) return;
  if (!AudioSystem::Owns(this, channel_)) {  // the mixer finished it and gave the channel away
    channel_ = -1;
    return;
  }
  // The pitch is baked into the samples, so a change needs a restart. Issue calls Sync again, but
  // issuedPitch_ matches by then, so the nesting ends after one level.
  if (pitch_ > 0.0f && std::fabs(pitch_ - issuedPitch_) > 1e-4f) {
    Issue();
    if (channel_ < 0) return;
  }
  AudioSystem::SetGain(this, channel_, mixVolume_, pan);
}

void AudioSource::Silence() {
  if (channel_ >= 0) AudioSystem::Halt(this, channel_);
  channel_ = -1;
}

void AudioSource::Issue() {
  Silence();
  if (!AudioSystem::mixerOpen() || !clip_ || !isPlaying() || pitch_ <= 0.0f) return;
  const float p = pitch_;
  const std::vector<float>* data = &clip_->data();
  if (std::fabs(p - 1.0f) > 1e-4f) {
    // The resampled buffer is reused until the clip or the pitch changes, so pausing and seeking
    // do not resample again.
    if (!pitched_ || pitchedFrom_ != clip_.get() || pitchedFor_ != p) {
      // Linear resampling: a pitch of 2 plays the clip in half the frames, an octave up.
      const auto& src = clip_->data();
      size_t inFrames = clip_->frames();
      auto outFrames = static_cast<size_t>(static_cast<double>(inFrames) / p);
      auto buf = std::make_shared<std::vector<float>>(outFrames * 2);
      for (size_t i = 0; i < outFrames; ++i) {
        // At pitch 1.5, output frame 3 reads position 4.5, halfway between input frames 4 and 5.
        // The neighbour index is capped at the last frame so the end of the clip does not read
        // past the data.
        double x = static_cast<double>(i) * p;
        auto i0 = static_cast<size_t>(x);
        size_t i1 = std::min(i0 + 1, inFrames - 1);
        auto f = static_cast<float>(x - static_cast<double>(i0));
        for (int c = 0; c < 2; ++c) (*buf)[2 * i + c] = src[2 * i0 + c] * (1 - f) + src[2 * i1 + c] * f;
      }
      // The chunk may still point into the old buffer, which the next assignment can free.
      AudioSystem::ReleaseChunk(voice_.get());
      pitched_ = std::move(buf);
      pitchedFrom_ = clip_.get();
      pitchedFor_ = p;
    }
    data = pitched_.get();
  }
  size_t frames = data->size() / 2;
  // Converts clip seconds to a frame of the data being played: 3 s into the clip at pitch 2 is 1.5
  // s into the resampled buffer.
  auto offset = static_cast<size_t>(time_ / p * AudioClip::kRate);
  if (offset >= frames) return;
  if (!voice_) voice_ = std::make_unique<Mix_Chunk>();
  // The chunk borrows its samples, and 0 here tells SDL_mixer that it does not own them.
  voice_->allocated = 0;
  voice_->abuf = reinterpret_cast<Uint8*>(const_cast<float*>(data->data() + offset * 2));
  voice_->alen = static_cast<Uint32>((frames - offset) * 2 * sizeof(float));
  voice_->volume = MIX_MAX_VOLUME;
  // SDL_mixer repeats a chunk as a whole, so endless looping (-1) is requested only when the chunk
  // starts at frame 0; a tail plays once.
  issuedWhole_ = loop && offset == 0;
  channel_ = AudioSystem::PlayChunk(this, voice_.get(), issuedWhole_ ? -1 : 0);
  issuedPitch_ = p;
  Vector3 listener;
  bool found = AudioSystem::ListenerPosition(listener);
  // PlayChunk starts the channel at volume 0, so the gain is applied at once rather than at the
  // next frame.
  Sync(found, listener);
}

}  // namespace engine
