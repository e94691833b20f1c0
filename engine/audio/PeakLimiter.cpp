/*
 * Each frame asks for a gain, the requests are smoothed, and the result multiplies sound that was
 * delayed meanwhile. Process runs the chain per frame: HoldMinimum yields the lowest recent
 * request, the release step lets the gain climb back slowly, and a running average turns sudden
 * drops into ramps. All positions and sums carry over between calls, so a stream can be cut into
 * buffers of any size, but calls must not overlap.
 */
#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(int sampleRate, int channels, PeakLimiterSettings settings)
    : settings_(settings), channels_(std::max(channels, 1)) {
  const double rate = std::max(sampleRate, 1);
  settings_.ceiling = std::clamp(settings_.ceiling, 1e-3f, 1.0f);
  // At 48000 Hz the default 0.0015 s gives 72 frames, hence a latency of 71.
  lookahead_ = std::max(1, static_cast<int>(std::lround(settings_.lookaheadSeconds * rate)));
  // A hold shorter than the averaging window would let a peak's request expire before the delayed
  // peak comes out.
  hold_ = std::max(lookahead_, static_cast<int>(std::lround(settings_.holdSeconds * rate)));
  const double release = std::max(static_cast<double>(settings_.releaseSeconds), 1.0 / rate);
  releaseStep_ = static_cast<float>(1.0 - std::exp(-1.0 / (release * rate)));
  delay_.assign(static_cast<size_t>(lookahead_ - 1) * static_cast<size_t>(channels_), 0.0f);
  window_.assign(static_cast<size_t>(lookahead_), 1.0f);
  minFrame_.assign(static_cast<size_t>(hold_), 0);
  minNeed_.assign(static_cast<size_t>(hold_), 1.0f);
  Reset();
}

void PeakLimiter::Reset() {
  std::fill(delay_.begin(), delay_.end(), 0.0f);
  std::fill(window_.begin(), window_.end(), 1.0f);
  delayPos_ = windowPos_ = 0;
  windowSum_ = lookahead_;
  minHead_ = minCount_ = 0;
  frame_ = 0;
  released_ = lastGain_ = minGain_ = 1.0f;
}

float PeakLimiter::HoldMinimum(float need) {
  const size_t cap = minFrame_.size();
  // Drop the entries that left the hold window, then those the new need makes irrelevant.
  while (minCount_ > 0 && minFrame_[minHead_] <= frame_ - hold_) {
    minHead_ = (minHead_ + 1) % cap;
    --minCount_;
  }
  while (minCount_ > 0 && minNeed_[(minHead_ + minCount_ - 1) % cap] >= need) --minCount_;
  // The queue cannot overflow: after the expiry above at most hold_ - 1 older frames remain, which
  // leaves a slot for this one.
  const size_t back = (minHead_ + minCount_) % cap;
  minFrame_[back] = frame_;
  minNeed_[back] = need;
  ++minCount_;
  return minNeed_[minHead_];
}

void PeakLimiter::Process(float* samples, size_t frames) {
  const float ceiling = settings_.ceiling;
  const auto ch = static_cast<size_t>(channels_);
  const size_t delayFrames = delay_.size() / ch;
  for (size_t f = 0; f < frames; ++f, ++frame_) {
    float* x = samples + f * ch;
    float peak = 0.0f;
    for (size_t c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(x[c]));
    const float need = peak > ceiling ? ceiling / peak : 1.0f;

    const float held = HoldMinimum(need);
    if (held <= released_) released_ = held;
    else released_ = held - released_ < 1e-6f ? held : released_ + (held - released_) * releaseStep_;

    // With a look-ahead of 4, a drop from 1 to 0.6 averages to 0.9, 0.8, 0.7, 0.6, and the peak,
    // delayed by 3 frames, leaves on that fourth value.
    windowSum_ += static_cast<double>(released_) - window_[windowPos_];
    window_[windowPos_] = released_;
    if (++windowPos_ == window_.size()) {
      windowPos_ = 0;
      // Recount once per window so that rounding never accumulates.
      windowSum_ = 0;
      for (float w : window_) windowSum_ += w;
    }
    const bool limiting = windowSum_ < static_cast<double>(lookahead_);
    const float gain = limiting ? static_cast<float>(windowSum_ / static_cast<double>(lookahead_)) : 1.0f;
    lastGain_ = gain;
    minGain_ = std::min(minGain_, gain);

    if (delayFrames > 0) {
      float* d = delay_.data() + delayPos_ * ch;
      // The slot holds the oldest frame, so one swap both emits it and stores the new one.
      for (size_t c = 0; c < ch; ++c) std::swap(x[c], d[c]);
      if (++delayPos_ == delayFrames) delayPos_ = 0;
    }
    if (limiting) {
      // The bound holds in exact arithmetic; the clamp only catches the last bit of rounding.
      for (size_t c = 0; c < ch; ++c) x[c] = std::clamp(x[c] * gain, -ceiling, ceiling);
    }
  }
}

}  // namespace engine
