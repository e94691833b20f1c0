// The master bus keeps the mix under full scale whatever stacks, and leaves ordinary sound alone: a
// quiet sound passes at the headroom gain with the limiter's gain never moving, a pile-up is brought
// under the ceiling by a gain that ramps (no hard-clip edge) and returns after the release, in every
// sample format the mixer may open. Through the real mixer (SDL's disk driver), strikes played at once
// on many sources come out under full scale.
#include <gtest/gtest.h>

#include <SDL_audio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/MasterBus.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/audio/Synth.h"
#include "harness/TestHost.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

/// Interleaved stereo of `seconds` of silence.
std::vector<float> Silence(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate) * 2, 0.0f); }

/// Adds a sine of `amplitude` on both channels over [from, to) seconds.
void AddSine(std::vector<float>& x, float hz, float amplitude, float from, float to) {
  auto a = static_cast<size_t>(from * kRate), b = std::min(x.size() / 2, static_cast<size_t>(to * kRate));
  for (size_t i = a; i < b; ++i) {
    float v = amplitude * std::sin(2.0f * static_cast<float>(M_PI) * hz * static_cast<float>(i) / kRate);
    x[2 * i] += v;
    x[2 * i + 1] += v;
  }
}

/// Adds `count` strikes (the synthesiser's hit at 0.9 peak) starting at `at` seconds, 3 ms apart, as a
/// dash that cuts through a crowd lands them.
void AddStrikes(std::vector<float>& x, int count, float at) {
  static const std::vector<float> hit = Synth::Hit(0.25f).Normalize(0.9f).samples();
  for (int k = 0; k < count; ++k) {
    auto start = static_cast<size_t>((at + 0.003f * static_cast<float>(k)) * kRate);
    for (size_t i = 0; i < hit.size() && start + i < x.size() / 2; ++i) {
      x[2 * (start + i)] += hit[i];
      x[2 * (start + i) + 1] += hit[i] * 0.8f;
    }
  }
}

struct Format {
  const char* name;
  uint16_t sdl;
  size_t bytes;
  double full;  // integer full scale; 0 for float
};
const Format kFloat{"float", AUDIO_F32SYS, 4, 0};
const Format kInt16{"int16", AUDIO_S16SYS, 2, 32768.0};
const Format kInt32{"int32", AUDIO_S32SYS, 4, 2147483648.0};

/// Runs `in` through a bus of `format` in device-sized buffers, as the mixer hands them over (an
/// integer mix arrives saturated at full scale, as SDL_mixer adds it); answers the output as floats.
std::vector<float> ThroughBus(MasterBus& bus, const Format& format, const std::vector<float>& in) {
  std::vector<uint8_t> bytes(in.size() * format.bytes);
  for (size_t i = 0; i < in.size(); ++i) {
    if (format.full == 0) {
      std::memcpy(&bytes[i * 4], &in[i], 4);
    } else if (format.bytes == 2) {
      auto v = static_cast<int16_t>(std::clamp(std::lround(in[i] * format.full), -32768L, 32767L));
      std::memcpy(&bytes[i * 2], &v, 2);
    } else {
      auto v = static_cast<int32_t>(std::clamp(std::llround(in[i] * format.full), -2147483648LL, 2147483647LL));
      std::memcpy(&bytes[i * 4], &v, 4);
    }
  }
  const size_t chunk = 1024 * 2 * format.bytes;
  for (size_t off = 0; off < bytes.size(); off += chunk) bus.Process(bytes.data() + off, std::min(chunk, bytes.size() - off));
  std::vector<float> out(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (format.full == 0) {
      std::memcpy(&out[i], &bytes[i * 4], 4);
    } else if (format.bytes == 2) {
      int16_t v;
      std::memcpy(&v, &bytes[i * 2], 2);
      out[i] = static_cast<float>(v / format.full);
    } else {
      int32_t v;
      std::memcpy(&v, &bytes[i * 4], 4);
      out[i] = static_cast<float>(v / format.full);
    }
  }
  return out;
}

float Peak(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0;
  for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(x[i]));
  return p;
}

TEST(MasterBus, PileUpsStayUnderFullScaleInEveryFormat) {
  struct Case {
    const Format* format;
    int strikes;
  } cases[] = {{&kFloat, 2}, {&kFloat, 6}, {&kFloat, 24}, {&kInt16, 6}, {&kInt16, 24}, {&kInt32, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format->name) + ", " + std::to_string(c.strikes) + " strikes");
    std::vector<float> in = Silence(1.0f);
    AddSine(in, 220, 0.25f, 0.0f, 1.0f);  // the level's music under the strikes
    AddStrikes(in, c.strikes, 0.3f);
    ASSERT_GT(Peak(in), 1.0f) << "the pile-up passes full scale before the bus";
    MasterBus bus(kRate, c.format->sdl, 2);
    ASSERT_TRUE(bus.handlesFormat());
    std::vector<float> out = ThroughBus(bus, *c.format, in);
    const float ceiling = bus.limiter().settings().ceiling;
    EXPECT_LE(Peak(out), ceiling + 1e-6f);
    if (c.format->full == 0) {
      EXPECT_LT(bus.limiter().minimumGain(), 1.0f);
      // It limits no harder than the loudest frame needs, and the pile-up still reaches the ceiling.
      EXPECT_GT(bus.limiter().minimumGain(), ceiling / (Peak(in) * MasterBus::headroomGain()) * 0.97f);
      EXPECT_GT(Peak(out), ceiling * 0.95f);
    } else {
      // An integer mix arrives flattened at full scale; the headroom alone brings that under the ceiling.
      EXPECT_NEAR(Peak(out), MasterBus::headroomGain(), 1e-3f);
    }
    EXPECT_EQ(bus.framesMixed(), static_cast<int64_t>(in.size() / 2));
  }
}

TEST(MasterBus, QuietSoundPassesAtTheHeadroomGainAndLoudOnesRecover) {
  for (const Format* f : {&kFloat, &kInt16}) {
    SCOPED_TRACE(f->name);
    const float lsb = f->full == 0 ? 1e-6f : static_cast<float>(1.5 / f->full);
    // A -12 dBFS tone alone: every sample comes out at the headroom gain, only delayed; the gain never moves.
    std::vector<float> quiet = Silence(2.0f);
    AddSine(quiet, 330, 0.25f, 0.0f, 2.0f);
    MasterBus bus(kRate, f->sdl, 2);
    std::vector<float> out = ThroughBus(bus, *f, quiet);
    const size_t lag = static_cast<size_t>(bus.limiter().latencyFrames()) * 2;
    EXPECT_EQ(bus.limiter().minimumGain(), 1.0f);
    float worst = 0;
    for (size_t i = lag; i < out.size(); ++i)
      worst = std::max(worst, std::fabs(out[i] - quiet[i - lag] * MasterBus::headroomGain()));
    EXPECT_LE(worst, lsb);

    // The same tone with a pile-up at 0.5 s: limited there, back at the headroom gain 0.6 s later.
    // (An integer mix arrives flattened at full scale, which the headroom alone brings under the ceiling.)
    if (f->full != 0) continue;
    std::vector<float> busy = quiet;
    AddStrikes(busy, 24, 0.5f);
    MasterBus bus2(kRate, f->sdl, 2);
    std::vector<float> out2 = ThroughBus(bus2, *f, busy);
    EXPECT_LT(bus2.limiter().minimumGain(), 0.6f);
    worst = 0;
    for (size_t i = static_cast<size_t>(1.4 * kRate) * 2; i < out2.size(); ++i)
      worst = std::max(worst, std::fabs(out2[i] - busy[i - lag] * MasterBus::headroomGain()));
    EXPECT_LE(worst, 0.25f * MasterBus::headroomGain() * 0.012f + lsb) << "within 0.1 dB of the unlimited level";
  }
}

// The gain ramps over the look-ahead instead of stepping, and holds steady on a steady loud tone, so
// the limited tone is the same tone quieter (no flattened tops).
TEST(PeakLimiter, TheGainRampsAndHoldsSteadyOnALoudTone) {
  PeakLimiter lim(kRate, 2);
  const float ceiling = lim.settings().ceiling;
  const float lookahead = std::round(lim.settings().lookaheadSeconds * kRate);
  std::vector<float> x = Silence(1.0f);
  AddSine(x, 100, 0.2f, 0.0f, 0.3f);
  AddSine(x, 100, 2.0f, 0.3f, 0.7f);  // +6 dBFS
  AddSine(x, 100, 0.2f, 0.7f, 1.0f);
  std::vector<float> gains;
  for (size_t f = 0; f < x.size() / 2; ++f) {
    lim.Process(&x[2 * f], 1);
    gains.push_back(lim.gain());
  }
  EXPECT_LE(Peak(x), ceiling + 1e-6f);
  float step = 0;
  for (size_t i = 1; i < gains.size(); ++i) step = std::max(step, std::fabs(gains[i] - gains[i - 1]));
  EXPECT_LE(step, 1.0f / lookahead + 1e-5f) << "the gain moves by at most one look-ahead's share a frame";
  // Through the steady part the gain is flat at what the tone's peak needs.
  auto [lo, hi] = std::minmax_element(gains.begin() + static_cast<long>(0.4 * kRate),
                                      gains.begin() + static_cast<long>(0.65 * kRate));
  EXPECT_NEAR(*lo, ceiling / 2.0f, 0.01f);
  EXPECT_LT(*hi - *lo, 1e-4f);
  // Few samples sit at the ceiling: the tops are round, not clipped flat.
  size_t atCeiling = 0;
  for (float v : x) atCeiling += std::fabs(v) >= ceiling - 1e-4f ? 1 : 0;
  EXPECT_LT(atCeiling, x.size() / 200);
  // After the loud part the gain returns with the release time: 0.3 s later it is within 0.2 dB of 1.
  EXPECT_GT(gains.back(), 0.977f);
  EXPECT_GT(gains.back(), gains[static_cast<size_t>(0.8 * kRate)]);
}

class MixerPileUp : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioTypes();
    dir = fs::temp_directory_path() / ("master_bus_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    AudioSystem::PaceToDevice(false);
    AudioSystem::Shutdown();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIODELAY");
    AudioSystem::Initialise(false);
    fs::remove_all(dir);
  }
  fs::path dir;
};

// Twenty strikes started in one frame on twenty sources at full volume (a dash through a crowd, sound
// at its loudest) reach the device under full scale; the frames are paced to the device, so the whole
// second of play is in the recording.
TEST_F(MixerPileUp, StrikesStartedTogetherReachTheDeviceUnderFullScale) {
  testing_host::TestHost host;
  AudioSystem::Shutdown();
  fs::path out = dir / "mix.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "2", 1);
  bool open = AudioSystem::Initialise(true);
  std::string driver = AudioSystem::driverName();
  if (!open || driver != "disk") GTEST_SKIP() << "this SDL has no disk audio driver";
  AudioSystem::PaceToDevice(true);

  host.EmptyScene();
  AudioMixer::ResetVolumes();
  AudioClipRef hit = Synth::Hit(0.25f).Normalize(0.9f).Register("bus_test_hit");
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 20; ++i) {
    auto* s = GameObject::Create("Enemy")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->set_clip(hit);
    s->outputAudioMixerGroup = AudioMixer::Group("SFX");
    sources.push_back(s);
  }
  host.Step(6);
  for (auto* s : sources) s->Play();
  host.Step(60);
  AudioSystem::Shutdown();

  std::ifstream f(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  EXPECT_GE(samples.size(), static_cast<size_t>(kRate) * 2) << "a second of play was mixed";
  const float peak = Peak(samples);
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.9f) << "the strikes were heard, at the ceiling";
}

}  // namespace
