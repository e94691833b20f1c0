#pragma once
// The last stage of the mix before the sound device: a fixed headroom gain, then the peak limiter, so
// that stacked sounds (a dash striking several enemies at once) never clip however many of them land
// together. It works on the mix in the format the mixer opened (float, or 16- or 32-bit integers).
//
// The headroom keeps ordinary play under the limiter's ceiling, so the limiter only acts on the rare
// pile-ups; a single sound comes out at its source and group volumes times headroomGain().
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/PeakLimiter.h"

namespace engine {

class MasterBus {
 public:
  /// Gain of the master bus ahead of the limiter, in dB.
  static constexpr float kHeadroomDb = -3.0f;
  /// kHeadroomDb as a linear gain.
  static float headroomGain();

  /// A bus for the mix format: rate, SDL audio format (AUDIO_F32SYS, AUDIO_S16SYS, AUDIO_S32SYS) and channels.
  MasterBus(int sampleRate, uint16_t format, int channels, PeakLimiterSettings limiter = {});

  /// Applies the headroom and the limiter to one buffer of the mix in place (the mixer's post-mix step;
  /// any thread, one at a time). A format the bus does not know passes through untouched.
  void Process(uint8_t* stream, size_t bytes);
  /// Whether the opened format is one the bus processes.
  bool handlesFormat() const { return kind_ != Kind::Other; }
  /// Frames of the mix processed since the bus was made (read from any thread).
  int64_t framesMixed() const { return framesMixed_.load(std::memory_order_acquire); }
  int sampleRate() const { return rate_; }
  const PeakLimiter& limiter() const { return limiter_; }

 private:
  enum class Kind { Float32, Int16, Int32, Other };
  int rate_;
  int channels_;
  Kind kind_;
  size_t sampleBytes_;
  PeakLimiter limiter_;
  std::vector<float> scratch_;  // integer mixes are limited in float
  std::atomic<int64_t> framesMixed_{0};
};

}  // namespace engine
