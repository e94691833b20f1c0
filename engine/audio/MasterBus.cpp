#include "engine/audio/MasterBus.h"

#include <SDL_audio.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
template <typename Int>
void ToFloat(const uint8_t* in, float* out, size_t n, float scale) {
  for (size_t i = 0; i < n; ++i) {
    Int v;
    std::memcpy(&v, in + i * sizeof(Int), sizeof(Int));
    out[i] = static_cast<float>(v) * scale;
  }
}
template <typename Int>
void FromFloat(const float* in, uint8_t* out, size_t n, double full) {
  const double lo = -full, hi = full - 1;
  for (size_t i = 0; i < n; ++i) {
    auto v = static_cast<Int>(std::clamp(std::round(static_cast<double>(in[i]) * full), lo, hi));
    std::memcpy(out + i * sizeof(Int), &v, sizeof(Int));
  }
}
}  // namespace

float MasterBus::headroomGain() { return std::pow(10.0f, kHeadroomDb / 20.0f); }

MasterBus::MasterBus(int sampleRate, uint16_t format, int channels, PeakLimiterSettings limiter)
    : rate_(sampleRate), channels_(std::max(channels, 1)), limiter_(sampleRate, channels, limiter) {
  if (format == AUDIO_F32SYS) kind_ = Kind::Float32;
  else if (format == AUDIO_S16SYS) kind_ = Kind::Int16;
  else if (format == AUDIO_S32SYS) kind_ = Kind::Int32;
  else kind_ = Kind::Other;
  sampleBytes_ = std::max<size_t>(1, SDL_AUDIO_BITSIZE(format) / 8);
  // A device buffer or two, so that the audio thread does not allocate in its usual course.
  if (kind_ == Kind::Int16 || kind_ == Kind::Int32) scratch_.reserve(static_cast<size_t>(8192 * channels_));
}

void MasterBus::Process(uint8_t* stream, size_t bytes) {
  size_t frames = bytes / (sampleBytes_ * static_cast<size_t>(channels_));
  size_t n = frames * static_cast<size_t>(channels_);
  const float headroom = headroomGain();
  switch (kind_) {
    case Kind::Float32: {
      auto* x = reinterpret_cast<float*>(stream);  // SDL's buffers are aligned for the format
      for (size_t i = 0; i < n; ++i) x[i] *= headroom;
      limiter_.Process(x, frames);
      break;
    }
    case Kind::Int16:
    case Kind::Int32: {
      // SDL_mixer saturates each addition in an integer mix, so a pile-up that passed full scale
      // before this point is already flat-topped; the limiter still keeps the output off the rails.
      scratch_.resize(n);
      if (kind_ == Kind::Int16) ToFloat<int16_t>(stream, scratch_.data(), n, headroom / 32768.0f);
      else ToFloat<int32_t>(stream, scratch_.data(), n, headroom / 2147483648.0f);
      limiter_.Process(scratch_.data(), frames);
      if (kind_ == Kind::Int16) FromFloat<int16_t>(scratch_.data(), stream, n, 32768.0);
      else FromFloat<int32_t>(scratch_.data(), stream, n, 2147483648.0);
      break;
    }
    case Kind::Other:
      break;
  }
  framesMixed_.fetch_add(static_cast<int64_t>(frames), std::memory_order_acq_rel);
}

}  // namespace engine
