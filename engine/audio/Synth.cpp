/*
 * Sounds are built as a list of postponed steps and computed when someone reads them. The public
 * builders capture their arguments in a closure and queue it through Defer; Render sizes the
 * buffer and runs the queue in order, each closure calling a method that changes samples_
 * directly. Order matters, since a step sees only what earlier steps left: an envelope shapes the
 * tone before it but not a layer mixed in after it. Rendering changes mutable members inside const
 * methods, so two threads must not trigger it on the same object at once.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

namespace {
/// xorshift32: small, fast and the same on every platform.
struct Noise32 {
  uint32_t s;
  // Shifts and XORs can never leave a state of zero, so a zero seed is replaced by a fixed
  // non-zero one.
  explicit Noise32(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  float Next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// Interpolates by ratio, so equal times cover equal musical intervals: 100 to 400 passes 200 at t
// = 0.5. A ratio needs positive ends, so otherwise it falls back to a straight line.
float Glide(float a, float b, float t) {
  if (a <= 0 || b <= 0) return a + (b - a) * t;
  return a * std::pow(b / a, t);
}
}  // namespace

Synth::Synth(float seconds, int sampleRate)
    : rate_(std::max(sampleRate, 1)),
      frames_(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(std::max(sampleRate, 1)) + 0.5f)) {}

// Rounds to the nearest sample and caps at the buffer's end. A negative time means the end, for a
// start as well, so a window or mix that starts below zero adds nothing.
size_t Synth::Index(float seconds) const {
  if (seconds < 0) return frames_;
  return std::min(frames_, static_cast<size_t>(seconds * static_cast<float>(rate_) + 0.5f));
}

void Synth::ToneNow(Wave wave, float hzStart, float hzEnd, float amplitude, float from, float to) const {
  size_t a = Index(from), b = Index(to);
  // Besides skipping empty or reversed windows, this keeps n above zero for the division below.
  if (b <= a) return;
  double phase = 0.0;
  const double n = static_cast<double>(b - a);
  for (size_t i = a; i < b; ++i) {
    float t = static_cast<float>(static_cast<double>(i - a) / n);
    // The phase is summed sample by sample because the frequency moves; computing it as frequency
    // times time would bend the pitch of a glide. Wrapping to [0, 1) keeps precision over long
    // tones.
    phase += Glide(hzStart, hzEnd, t) / rate_;
    phase -= std::floor(phase);
    float p = static_cast<float>(phase), v;
    switch (wave) {
      case Wave::Sine: v = std::sin(2.0f * Mathf::PI * p); break;
      case Wave::Square: v = p < 0.5f ? 1.0f : -1.0f; break;
      case Wave::Triangle: v = 4.0f * std::fabs(p - 0.5f) - 1.0f; break;
      default: v = 2.0f * p - 1.0f; break;
    }
    samples_[i] += amplitude * v;
  }
  return;
}

Synth& Synth::Tone(Wave wave, float hzStart, float hzEnd, float amplitude, float from, float to) {
  return Defer([=](const Synth& s) { s.ToneNow(wave, hzStart, hzEnd, amplitude, from, to); });
}

// The generator restarts from the seed on each call, so two layers with the same seed and window
// carry identical noise and simply add up. Use different seeds for independent layers.
void Synth::NoiseNow(NoiseColor color, float amplitude, uint32_t seed, float from, float to) const {
  size_t a = Index(from), b = Index(to);
  Noise32 rng(seed);
  // Pink: Paul Kellet's economy filter; brown: leaky integrated white noise.
  float b0 = 0, b1 = 0, b2 = 0, brown = 0;
  for (size_t i = a; i < b; ++i) {
    float w = rng.Next(), v;
    switch (color) {
      case NoiseColor::White: v = w; break;
      case NoiseColor::Pink:
        b0 = 0.99765f * b0 + w * 0.0990460f;
        b1 = 0.96300f * b1 + w * 0.2965164f;
        b2 = 0.57000f * b2 + w * 1.0526913f;
        v = (b0 + b1 + b2 + w * 0.1848f) * 0.25f;
        break;
      default:
        // Dividing by 1.02 leaks a little of the sum each step, so a constant input of 1 settles
        // at 1 instead of growing without limit.
        brown = (brown + 0.02f * w) / 1.02f;
        v = brown * 3.5f;
        break;
    }
    samples_[i] += amplitude * v;
  }
  return;
}

Synth& Synth::Noise(NoiseColor color, float amplitude, uint32_t seed, float from, float to) {
  return Defer([=](const Synth& s) { s.NoiseNow(color, amplitude, seed, from, to); });
}

void Synth::EnvelopeNow(float attack, float decay, float sustain, float release) const {
  float len = length();
  for (size_t i = 0; i < samples_.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate_);
    float g;
    if (attack > 0 && t < attack) g = t / attack;
    else if (decay > 0 && t < attack + decay) g = 1.0f + (sustain - 1.0f) * (t - attack) / decay;
    else g = sustain;
    float untilEnd = len - t;
    // The release multiplies whatever the attack or decay gave, so in a short buffer the phases
    // overlap and the sound still fades towards zero at its end.
    if (release > 0 && untilEnd < release) g *= std::max(0.0f, untilEnd / release);
    samples_[i] *= g;
  }
  return;
}

Synth& Synth::Envelope(float attack, float decay, float sustain, float release) {
  return Defer([=](const Synth& s) { s.EnvelopeNow(attack, decay, sustain, release); });
}

void Synth::ShapeNow(const std::vector<std::pair<float, float>>& points) const {
  if (points.empty()) return;
  auto pts = points;
  std::sort(pts.begin(), pts.end());
  // Time only grows in the loop, so k only moves forward and one pass over the points is enough.
  // Points sharing a time make a jump.
  size_t k = 0;
  for (size_t i = 0; i < samples_.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate_);
    while (k + 1 < pts.size() && pts[k + 1].first <= t) ++k;
    float g;
    if (t <= pts.front().first) g = pts.front().second;
    else if (k + 1 >= pts.size()) g = pts.back().second;
    else {
      float span = pts[k + 1].first - pts[k].first;
      float f = span > 0 ? (t - pts[k].first) / span : 1.0f;
      g = pts[k].second + (pts[k + 1].second - pts[k].second) * f;
    }
    samples_[i] *= g;
  }
  return;
}

Synth& Synth::Shape(const std::vector<std::pair<float, float>>& points) {
  return Defer([points](const Synth& s) { s.ShapeNow(points); });
}

void Synth::FilterNow(FilterKind kind, float hzStart, float hzEnd, float q) const {
  // Topology-preserving state-variable filter: stable while the cutoff moves every sample.
  float ic1 = 0, ic2 = 0;
  // k is the damping: a higher q gives a smaller k and a sharper resonance. The lower bound on q
  // prevents a division by zero.
  const float k = 1.0f / std::max(q, 0.05f);
  // The tangent below grows without bound as the cutoff nears half the sample rate, so the cutoff
  // stops just short of it.
  const float nyquist = 0.49f * static_cast<float>(rate_);
  const double n = static_cast<double>(std::max<size_t>(samples_.size(), 1));
  for (size_t i = 0; i < samples_.size(); ++i) {
    float fc = std::clamp(Glide(hzStart, hzEnd, static_cast<float>(static_cast<double>(i) / n)), 1.0f, nyquist);
    float g = std::tan(Mathf::PI * fc / static_cast<float>(rate_));
    float a1 = 1.0f / (1.0f + g * (g + k)), a2 = g * a1, a3 = g * a2;
    float v0 = samples_[i];
    float v3 = v0 - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    // ic1 and ic2 are the memories of the two integrators and must be updated after v1 (band) and
    // v2 (low) are computed from their old values.
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    switch (kind) {
      case FilterKind::Low: samples_[i] = v2; break;
      case FilterKind::High: samples_[i] = v0 - k * v1 - v2; break;
      default: samples_[i] = k * v1; break;  // unity gain at the centre
    }
  }
  return;
}

Synth& Synth::Filter(FilterKind kind, float hzStart, float hzEnd, float q) {
  return Defer([=](const Synth& s) { s.FilterNow(kind, hzStart, hzEnd, q); });
}

Synth& Synth::LowPass(float a, float b, float q) { return Filter(FilterKind::Low, a, b, q); }
Synth& Synth::HighPass(float a, float b, float q) { return Filter(FilterKind::High, a, b, q); }
Synth& Synth::BandPass(float a, float b, float q) { return Filter(FilterKind::Band, a, b, q); }

void Synth::GainNow(float g) const {
  for (float& s : samples_) s *= g;
  return;
}

Synth& Synth::Gain(float g) {
  return Defer([=](const Synth& s) { s.GainNow(g); });
}

void Synth::SaturateNow(float drive) const {
  // A drive of zero would make norm zero, so such input is left unchanged. Otherwise full scale
  // stays at full scale while quieter samples are lifted: at drive 1.5, 0.5 becomes about 0.70.
  if (drive <= 0) return;
  float norm = std::tanh(drive);
  for (float& s : samples_) s = std::tanh(drive * s) / norm;
  return;
}

Synth& Synth::Saturate(float drive) {
  return Defer([=](const Synth& s) { s.SaturateNow(drive); });
}

void Synth::NormalizeNow(float peak) const {
  float m = 0;
  for (float s : samples_) m = std::max(m, std::fabs(s));
  // Near-silence is skipped, as dividing by a tiny peak would blow it up. GainNow acts at once, so
  // the scaling is done before the next queued step runs.
  if (m > 1e-9f) GainNow(peak / m);
  return;
}

Synth& Synth::Normalize(float peak) {
  return Defer([=](const Synth& s) { s.NormalizeNow(peak); });
}

void Synth::MixNow(const Synth& other, float gain, float offset) const {
  other.Render();
  size_t start = Index(offset);
  for (size_t i = 0; i < other.samples_.size() && start + i < samples_.size(); ++i)
    samples_[start + i] += gain * other.samples_[i];
  return;
}

Synth& Synth::Mix(const Synth& other, float gain, float offset) {
  // The other recipe is captured by value, so it may be a temporary, and steps added to it later
  // do not reach this mix.
  return Defer([other, gain, offset](const Synth& s) { s.MixNow(other, gain, offset); });
}

float Synth::Rms(float from, float to) const {
  Render();
  size_t a = Index(from), b = Index(to);
  if (b <= a) return 0.0f;
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples_[i]) * samples_[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(b - a)));
}

Synth& Synth::Defer(std::function<void(const Synth&)> op) {
  pending_.push_back(std::move(op));
  return *this;
}

void Synth::Render() const {
  // The buffer is made with the first rendering: a recipe is copied and layered for nothing but its steps.
  if (samples_.size() != frames_) samples_.assign(frames_, 0.0f);
  if (pending_.empty()) return;
  std::vector<std::function<void(const Synth&)>> ops;
  // The queue is emptied before the steps run, so each is applied once. Steps added after a read
  // work on the samples already rendered.
  ops.swap(pending_);
  for (auto& op : ops) op(*this);
}

const std::vector<float>& Synth::samples() const {
  Render();
  return samples_;
}

AudioClipRef Synth::Register(const std::string& name) const {
  // The recipe is rendered off the frame, on the clip loader; a copy keeps it apart from this one.
  return AudioClip::RegisterDeferred(
      name,
      [recipe = *this]() {
        const std::vector<float>& samples = recipe.samples();
        std::vector<float> clipped(samples.size());
        // Only the registered clip is limited to -1..1; samples() can return larger values.
        for (size_t i = 0; i < samples.size(); ++i) clipped[i] = std::clamp(samples[i], -1.0f, 1.0f);
        return clipped;
      },
      rate_);
}

Synth Synth::Breath(float seconds, bool inhale, uint32_t seed) {
  Synth s(seconds);
  s.Noise(NoiseColor::Pink, 1.0f, seed);
  // Air through the mouth: a broad band that rises while breathing in and sinks while breathing out.
  if (inhale) s.BandPass(700, 1500, 0.8f);
  else s.BandPass(1300, 500, 0.8f);
  s.LowPass(4000, 4000);
  // The swell peaks late in an in-breath and early in an out-breath: for 2 s, at 1.2 s and 0.5 s.
  s.Shape({{0.0f, 0.0f}, {seconds * (inhale ? 0.6f : 0.25f), 1.0f}, {seconds, 0.0f}});
  // The builder returns a reference to the local, which would be copied on return; the move hands
  // over its queued steps instead.
  return std::move(s.Normalize(0.6f));
}

Synth Synth::Whoosh(float seconds, uint32_t seed) {
  // The blade approaches (band rising) and passes (band falling): two halves filtered separately.
  const float half = seconds * 0.5f;
  Synth rise(half), fall(seconds - half);
  rise.Noise(NoiseColor::White, 1.0f, seed).BandPass(300, 2500, 2.0f);
  // The next seed keeps the second half from repeating the noise of the first.
  fall.Noise(NoiseColor::White, 1.0f, seed + 1).BandPass(2500, 250, 2.0f);
  Synth out(seconds);
  out.Mix(rise).Mix(fall, 1.0f, half);
  out.Shape({{0.0f, 0.0f}, {seconds * 0.45f, 1.0f}, {seconds, 0.0f}});
  return std::move(out.Normalize(0.8f));
}

Synth Synth::Hit(float seconds, float bodyHz, uint32_t seed) {
  Synth s(seconds);
  Synth crack(std::min(seconds, 0.06f));
  crack.Noise(NoiseColor::White, 1.0f, seed).HighPass(1200, 600).Envelope(0.001f, 0.05f, 0.0f, 0.0f);
  // The envelope comes before the mix so that it shapes the tone alone; the crack has its own.
  // Saturating afterwards bends both together. With the defaults the tone falls from 220 to 66 Hz.
  s.Tone(Wave::Sine, bodyHz * 2.0f, bodyHz * 0.6f, 0.9f).Envelope(0.002f, seconds * 0.8f, 0.0f, seconds * 0.2f);
  s.Mix(crack, 0.7f).Saturate(1.5f);
  return std::move(s.Normalize(0.9f));
}

}  // namespace engine
