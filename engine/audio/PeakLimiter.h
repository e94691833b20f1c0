#pragma once
// A look-ahead peak limiter for interleaved float audio: no output sample ever exceeds the ceiling,
// however many sounds stack, and input that stays under the ceiling passes through untouched (gain
// exactly 1, only delayed by the look-ahead).
//
// The gain one frame needs is ceiling / peak (peak over all channels, so the stereo image holds). A
// running minimum of that need over a hold window, released exponentially, is averaged over the
// look-ahead window; the sound is delayed by the look-ahead, so the gain has ramped down linearly
// (never in one step) by the time a peak reaches the output, and every window the average covers
// holds that peak's need, which bounds the gain under it. The gain moves by at most 1 / look-ahead
// frames per frame, so there is no hard-clip edge.
#include <cstddef>
#include <vector>

namespace engine {

struct PeakLimiterSettings {
  /// Largest absolute output sample (linear).
  float ceiling = 0.966f;  // -0.3 dBFS
  /// How far ahead a peak is seen; also the attack ramp and the added latency.
  float lookaheadSeconds = 0.0015f;
  /// How long the gain holds after a peak before it releases (at least the look-ahead).
  float holdSeconds = 0.010f;
  /// Time constant of the gain's return towards 1 after the hold.
  float releaseSeconds = 0.080f;
};

class PeakLimiter {
 public:
  PeakLimiter(int sampleRate, int channels, PeakLimiterSettings settings = {});

  /// Limits `frames` interleaved frames in place (the output is the input delayed by latencyFrames()).
  void Process(float* samples, size_t frames);
  /// Forgets the delayed sound and any gain reduction (silence in the delay line, gain 1).
  void Reset();
  /// Frames by which the output lags the input.
  int latencyFrames() const { return lookahead_ - 1; }
  /// The gain applied to the last frame put out (1 when not limiting).
  float gain() const { return lastGain_; }
  /// The smallest gain applied since the last Reset (1 when it never limited).
  float minimumGain() const { return minGain_; }
  const PeakLimiterSettings& settings() const { return settings_; }
  int channels() const { return channels_; }

 private:
  /// The minimum of the needed gain over the last hold_ frames, after pushing `need`.
  float HoldMinimum(float need);

  PeakLimiterSettings settings_;
  int channels_;
  int lookahead_;  // frames of look-ahead (the averaging window), >= 1
  int hold_;       // frames of the running minimum, >= lookahead_
  float releaseStep_;

  std::vector<float> delay_;  // lookahead_ - 1 frames of delayed sound, circular
  size_t delayPos_ = 0;
  std::vector<float> window_;  // the released gains of the last lookahead_ frames, circular
  size_t windowPos_ = 0;
  double windowSum_ = 0;
  // Monotonic queue of (frame, need) for the running minimum: needs increase from front to back.
  std::vector<long long> minFrame_;
  std::vector<float> minNeed_;
  size_t minHead_ = 0, minCount_ = 0;
  long long frame_ = 0;
  float released_ = 1.0f;
  float lastGain_ = 1.0f;
  float minGain_ = 1.0f;
};

}  // namespace engine
