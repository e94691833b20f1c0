#pragma once
// A small synthesiser for effect sounds: tone and noise generators, envelopes, resonant filters with
// sweeps, gain shaping and layering, rendered to mono samples and registered as "synth:<name>" clips.
//
//   Synth::Whoosh(0.4f).Register("whoosh");                       // a ready-made recipe
//   Synth(0.3f).Noise(Synth::NoiseColor::White, 0.8f).BandPass(2000, 300, 2).Envelope(0.01f, 0.1f, 0.3f, 0.15f)
//       .Normalize(0.8f).Register("hit");
//
// Every operation works on the whole buffer (or a time window of it) and returns *this. Noise is seeded,
// so a recipe always renders the same samples. Operations are kept as a recipe and rendered when the
// samples are first read (samples(), Rms()), and the buffer itself is only made then, so building,
// copying and layering recipes moves no samples; Register hands the recipe to the clip loader, which
// renders it off the frame, so registering the game's sounds at start-up costs next to nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class Synth {
 public:
  enum class Wave { Sine, Square, Triangle, Saw };
  enum class NoiseColor { White, Pink, Brown };

  /// `seconds` of silence at `sampleRate`.
  explicit Synth(float seconds, int sampleRate = AudioClip::kRate);

  /// Adds a tone gliding exponentially from `hzStart` to `hzEnd` between `from` and `to` seconds
  /// (to < 0: the end of the buffer).
  Synth& Tone(Wave wave, float hzStart, float hzEnd, float amplitude, float from = 0.0f, float to = -1.0f);
  /// Adds noise of amplitude `amplitude` between `from` and `to` seconds.
  Synth& Noise(NoiseColor color, float amplitude, uint32_t seed = 1, float from = 0.0f, float to = -1.0f);
  /// Multiplies by an attack-decay-sustain-release envelope: rises over `attack` s, falls to `sustain`
  /// over `decay` s, holds, and fades to 0 over the last `release` s of the buffer.
  Synth& Envelope(float attack, float decay, float sustain, float release);
  /// Multiplies by a piecewise-linear gain through (seconds, gain) points (held flat outside them).
  Synth& Shape(const std::vector<std::pair<float, float>>& points);
  /// Resonant two-pole filters whose cutoff glides exponentially from `hzStart` to `hzEnd` over the buffer.
  Synth& LowPass(float hzStart, float hzEnd, float q = 0.707f);
  Synth& HighPass(float hzStart, float hzEnd, float q = 0.707f);
  Synth& BandPass(float hzStart, float hzEnd, float q = 1.0f);
  /// Multiplies every sample by `g`.
  Synth& Gain(float g);
  /// Soft clipping: tanh(drive × s) / tanh(drive).
  Synth& Saturate(float drive);
  /// Scales so that the largest absolute sample is `peak` (silence stays silent).
  Synth& Normalize(float peak = 0.9f);
  /// Adds `other` (same sample rate) × `gain`, starting `offset` seconds in; the buffer does not grow.
  Synth& Mix(const Synth& other, float gain = 1.0f, float offset = 0.0f);

  /// Registers the samples as the clip "synth:<name>".
  AudioClipRef Register(const std::string& name) const;

  float length() const { return static_cast<float>(frames_) / static_cast<float>(rate_); }
  int sampleRate() const { return rate_; }
  /// The rendered samples (the recipe so far).
  const std::vector<float>& samples() const;
  /// Root mean square over [from, to) seconds (to < 0: the end).
  float Rms(float from = 0.0f, float to = -1.0f) const;

  // ---- recipes ----
  /// A breath: band-passed pink noise that swells and fades; an in-breath rises in pitch, an out-breath falls.
  static Synth Breath(float seconds, bool inhale, uint32_t seed = 1);
  /// Air cut by a blade: noise through a band-pass sweeping up then down, loudest in the middle.
  static Synth Whoosh(float seconds, uint32_t seed = 1);
  /// A strike: a noise crack over a falling low tone `bodyHz`, fast attack, short decay.
  static Synth Hit(float seconds = 0.25f, float bodyHz = 110.0f, uint32_t seed = 1);

 private:
  enum class FilterKind { Low, High, Band };
  Synth& Filter(FilterKind kind, float hzStart, float hzEnd, float q);
  Synth& Defer(std::function<void(const Synth&)> op);
  /// Applies the operations not yet rendered, in order.
  void Render() const;
  // The operations themselves, on the samples (mutable: rendering is not a change of the recipe).
  void ToneNow(Wave wave, float hzStart, float hzEnd, float amplitude, float from, float to) const;
  void NoiseNow(NoiseColor color, float amplitude, uint32_t seed, float from, float to) const;
  void EnvelopeNow(float attack, float decay, float sustain, float release) const;
  void ShapeNow(const std::vector<std::pair<float, float>>& points) const;
  void FilterNow(FilterKind kind, float hzStart, float hzEnd, float q) const;
  void GainNow(float g) const;
  void SaturateNow(float drive) const;
  void NormalizeNow(float peak) const;
  void MixNow(const Synth& other, float gain, float offset) const;
  size_t Index(float seconds) const;

  int rate_;
  size_t frames_;                       // the length in samples
  mutable std::vector<float> samples_;  // empty until the first rendering
  mutable std::vector<std::function<void(const Synth&)>> pending_;
};

}  // namespace engine
