// The master bus's cost per device buffer (1024 stereo frames, 23 ms of sound at 44.1 kHz) on the
// mixer's thread: a float mix of music alone (the limiter watching, gain 1), a mix with a pile-up of
// strikes being limited, and a 16-bit mix (converted to float and back).
#include <benchmark/benchmark.h>

#include <SDL_audio.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/MasterBus.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;
constexpr size_t kFrames = 1024;

/// Two seconds of stereo: a -12 dBFS tone, and with `strikes` a loud burst every half second.
std::vector<float> Mix(bool strikes) {
  std::vector<float> x(static_cast<size_t>(2 * kRate) * 2);
  for (size_t i = 0; i < x.size() / 2; ++i) {
    float t = static_cast<float>(i) / kRate;
    float v = 0.25f * std::sin(2.0f * 3.14159265f * 220.0f * t);
    if (strikes) {
      float since = std::fmod(t, 0.5f);
      v += 3.0f * std::exp(-since * 30.0f) * std::sin(2.0f * 3.14159265f * 110.0f * since);
    }
    x[2 * i] = x[2 * i + 1] = v;
  }
  return x;
}

void RunFloat(benchmark::State& state, bool strikes) {
  const std::vector<float> source = Mix(strikes);
  MasterBus bus(kRate, AUDIO_F32SYS, 2);
  std::vector<float> buf(kFrames * 2);
  size_t at = 0;
  for (auto _ : state) {
    if (at + buf.size() > source.size()) at = 0;
    std::memcpy(buf.data(), source.data() + at, buf.size() * sizeof(float));
    at += buf.size();
    bus.Process(reinterpret_cast<uint8_t*>(buf.data()), buf.size() * sizeof(float));
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}

void BM_MasterBusFloatMusic(benchmark::State& state) { RunFloat(state, false); }
void BM_MasterBusFloatPileUps(benchmark::State& state) { RunFloat(state, true); }

void BM_MasterBusInt16PileUps(benchmark::State& state) {
  const std::vector<float> source = Mix(true);
  std::vector<int16_t> pcm(source.size());
  for (size_t i = 0; i < source.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, source[i])) * 32767.0f));
  MasterBus bus(kRate, AUDIO_S16SYS, 2);
  std::vector<int16_t> buf(kFrames * 2);
  size_t at = 0;
  for (auto _ : state) {
    if (at + buf.size() > pcm.size()) at = 0;
    std::memcpy(buf.data(), pcm.data() + at, buf.size() * sizeof(int16_t));
    at += buf.size();
    bus.Process(reinterpret_cast<uint8_t*>(buf.data()), buf.size() * sizeof(int16_t));
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}

BENCHMARK(BM_MasterBusFloatMusic);
BENCHMARK(BM_MasterBusFloatPileUps);
BENCHMARK(BM_MasterBusInt16PileUps);

}  // namespace

BENCHMARK_MAIN();
