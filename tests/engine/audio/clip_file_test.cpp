// Sound files decode into clips (through the mixer when it is open, and without it), and the mix that
// reaches a sound device is what the sources and groups say.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/MasterBus.h"
#include "engine/audio/Synth.h"
#include "engine/core/Assets.h"
#include "harness/TestHost.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// A PCM WAV file of a sine tone, 16-bit signed or 8-bit unsigned samples; the right channel a fifth up.
void WriteWav(const fs::path& file, int rate, int channels, float seconds, float hz, float amplitude, int bits = 16) {
  auto frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  const int width = bits / 8;
  uint32_t dataBytes = frames * static_cast<uint32_t>(channels * width);
  std::ofstream o(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  o.write("RIFF", 4);
  u32(36 + dataBytes);
  o.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * width));
  u16(static_cast<uint16_t>(channels * width));
  u16(static_cast<uint16_t>(bits));
  o.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      const double s = amplitude * std::sin(2 * M_PI * hz * (c ? 1.5 : 1.0) * i / rate);
      if (bits == 8) {
        const auto v = static_cast<uint8_t>(std::lround(128.0 + 127.0 * s));
        o.write(reinterpret_cast<const char*>(&v), 1);
      } else {
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767.0 * s))));
      }
    }
}

class ClipFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioTypes();
    dir = fs::temp_directory_path() / ("clip_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    oldRoot = Assets::Root();
    Assets::SetRoot(dir);
    AudioClip::ClearCache();
  }
  void TearDown() override {
    Assets::SetRoot(oldRoot);
    AudioClip::ClearCache();
    fs::remove_all(dir);
    AudioSystem::Initialise(false);
  }
  fs::path dir, oldRoot;
};

TEST_F(ClipFileTest, WavFilesDecodeWithAndWithoutTheMixer) {
  WriteWav(dir / "sounds/step.wav", 22050, 1, 0.25f, 500, 0.5f);
  WriteWav(dir / "sounds/bell.wav", 48000, 2, 0.5f, 300, 0.25f);
  for (bool mixer : {true, false}) {
    SCOPED_TRACE(mixer ? "mixer open" : "mixer closed");
    if (mixer) AudioSystem::Initialise(false);
    else AudioSystem::Shutdown();
    AudioClip::ClearCache();
    ASSERT_EQ(AudioSystem::mixerOpen(), mixer);
    struct Case {
      const char* path;
      const char* name;
      float length, peak;
    } cases[] = {{"sounds/step.wav", "step", 0.25f, 0.5f}, {"sounds/bell.wav", "bell", 0.5f, 0.25f}};
    for (const auto& c : cases) {
      std::string error;
      AudioClipRef clip = AudioClip::Load(c.path, &error);
      ASSERT_NE(clip, nullptr) << error;
      EXPECT_EQ(clip->name(), c.name);
      EXPECT_EQ(clip->handle(), c.path);
      EXPECT_NEAR(clip->length(), c.length, 0.005f);
      EXPECT_NEAR(clip->peak(), c.peak, 0.02f);
      EXPECT_EQ(AudioClip::Load(c.path), clip) << "loaded once";
    }
    std::string error;
    EXPECT_EQ(AudioClip::Load("sounds/none.wav", &error), nullptr);
    EXPECT_NE(error.find("sounds/none.wav"), std::string::npos);
  }
  // Without the mixer only WAV decodes; the error says so.
  std::ofstream(dir / "sounds/music.ogg") << "not really";
  std::string error;
  EXPECT_EQ(AudioClip::Load("sounds/music.ogg", &error), nullptr);
  EXPECT_NE(error.find("only WAV"), std::string::npos) << error;
}

// A WAV file is the same sound whether the mixer is open or not (the mixer's own reader, used before, widened
// the file to the device's format and resampled it its own way), and it is SDL's conversion of the file to
// float stereo, resampled to the mix rate, in every layout the files come in.
TEST_F(ClipFileTest, AWavFileIsTheSameSoundWithTheMixerOpenOrNotInEveryLayout) {
  struct Case {
    int bits, channels, rate;
  } cases[] = {{8, 1, 22050}, {8, 2, 22050}, {16, 1, 22050}, {16, 2, 44100}, {16, 2, 48000}, {8, 1, 44100}};
  for (const Case& c : cases) {
    const std::string name = "tone_" + std::to_string(c.bits) + "_" + std::to_string(c.channels) + "_" +
                             std::to_string(c.rate);
    SCOPED_TRACE(name);
    const fs::path file = dir / "sounds" / (name + ".wav");
    WriteWav(file, c.rate, c.channels, 0.2f, 440, 0.6f, c.bits);

    // The reference: SDL's conversion to float stereo at the file's rate, then linear steps to the mix rate.
    SDL_AudioSpec spec;
    Uint8* raw = nullptr;
    Uint32 len = 0;
    ASSERT_NE(SDL_LoadWAV(file.string().c_str(), &spec, &raw, &len), nullptr) << SDL_GetError();
    SDL_AudioCVT cvt;
    ASSERT_GE(SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, spec.freq), 0);
    std::vector<Uint8> work(static_cast<size_t>(len) * std::max(cvt.len_mult, 1));
    std::memcpy(work.data(), raw, len);
    SDL_FreeWAV(raw);
    cvt.len = static_cast<int>(len);
    cvt.buf = work.data();
    if (cvt.needed) {
      ASSERT_EQ(SDL_ConvertAudio(&cvt), 0);
    }
    const auto* f = reinterpret_cast<const float*>(work.data());
    const size_t inFrames = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float) / 2;
    const double step = static_cast<double>(c.rate) / AudioClip::kRate;
    const auto outFrames = static_cast<size_t>(std::llround(static_cast<double>(inFrames) / step));
    std::vector<float> expected(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
      const double x = static_cast<double>(i) * step;
      const size_t i0 = std::min(static_cast<size_t>(x), inFrames - 1), i1 = std::min(i0 + 1, inFrames - 1);
      const auto t = static_cast<float>(x - static_cast<double>(i0));
      for (size_t k = 0; k < 2; ++k) expected[2 * i + k] = f[2 * i0 + k] * (1 - t) + f[2 * i1 + k] * t;
    }

    for (bool mixer : {true, false}) {
      SCOPED_TRACE(mixer ? "mixer open" : "mixer closed");
      if (mixer)
        AudioSystem::Initialise(false);
      else
        AudioSystem::Shutdown();
      AudioClip::ClearCache();
      std::string error;
      AudioClipRef clip = AudioClip::Load("sounds/" + name + ".wav", &error);
      ASSERT_NE(clip, nullptr) << error;
      const std::vector<float>& got = clip->data();
      ASSERT_EQ(got.size(), expected.size());
      size_t differing = 0;
      for (size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i];
      EXPECT_EQ(differing, 0u) << "samples not as SDL converts them";
    }
  }
}

// With the mixer open a file is decoded off the frame: a file that starts as a WAV but breaks off
// still loads, and its first use finds it silent, with the error in the log.
TEST_F(ClipFileTest, ABrokenFileDecodedOffTheFrameIsSilentAndLogged) {
  AudioSystem::Initialise(false);
  ASSERT_TRUE(AudioSystem::mixerOpen());
  WriteWav(dir / "sounds/whole.wav", 22050, 1, 0.25f, 500, 0.5f);
  const char head[] = "RIFF\x24\0\0\0WAVEfmt ";  // the header of a WAV, and nothing after it
  std::ofstream(dir / "sounds/broken.wav", std::ios::binary).write(head, sizeof head - 1);
  Debug::Capture log;
  std::string error;
  AudioClipRef broken = AudioClip::Load("sounds/broken.wav", &error);
  ASSERT_NE(broken, nullptr) << error;
  AudioClipRef whole = AudioClip::Load("sounds/whole.wav", &error);
  ASSERT_NE(whole, nullptr) << error;
  EXPECT_EQ(broken->frames(), 0u);
  EXPECT_TRUE(log.Contains("sounds/broken.wav", LogLevel::Error));
  EXPECT_NEAR(whole->length(), 0.25f, 0.005f);
  EXPECT_NEAR(whole->peak(), 0.5f, 0.02f);
}

// SDL's disk driver writes the mixed output to a file: the tone comes out at volume x group volume x
// the master bus's headroom and stops when the source's clock says the clip is over.
TEST_F(ClipFileTest, TheMixReachesTheDevice) {
  testing_host::TestHost host;
  AudioSystem::Shutdown();
  fs::path out = dir / "mix.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  bool open = AudioSystem::Initialise(true);
  std::string driver = AudioSystem::driverName();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!open || driver != "disk") GTEST_SKIP() << "this SDL has no disk audio driver";

  host.EmptyScene();
  AudioMixer::ResetVolumes();
  AudioClipRef tone = Synth(0.5f).Tone(Synth::Wave::Sine, 440, 440, 0.8f).Register("disk_tone");
  auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->set_clip(tone);
  s->set_volume(0.5f);
  s->outputAudioMixerGroup = AudioMixer::Group("DiskTest");
  AudioMixer::SetGroupVolume("DiskTest", 0.5f);
  s->Play();
  auto last = std::chrono::steady_clock::now();
  auto until = last + std::chrono::milliseconds(900);
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto now = std::chrono::steady_clock::now();
    host.Step(1, std::chrono::duration<float>(now - last).count());
    last = now;
  }
  EXPECT_FALSE(s->isPlaying());
  AudioSystem::Shutdown();

  std::ifstream f(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  size_t first = samples.size(), lastLoud = 0;
  float peak = 0;
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::fabs(samples[i]) > 0.02f) {
      first = std::min(first, i);
      lastLoud = i;
      peak = std::max(peak, std::fabs(samples[i]));
    }
  ASSERT_LT(first, samples.size()) << "nothing was heard in " << samples.size() << " samples";
  EXPECT_NEAR(peak, 0.8f * 0.5f * 0.5f * MasterBus::headroomGain(), 0.01f);
  double seconds = static_cast<double>(lastLoud - first) / 2 / AudioClip::kRate;
  EXPECT_NEAR(seconds, 0.5, 0.08) << "the tone sounds as long as the clip";
  int crossings = 0;
  for (size_t i = first + 2; i <= lastLoud; i += 2)
    if ((samples[i - 2] < 0) != (samples[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings / seconds, 880.0, 40.0) << "440 Hz";
}

// The program ends right after the audio shuts down: a clip still being made on the loader thread then
// would read the content root and the caches while they are destroyed (a refused run crashed so, now and
// then). Shutting down waits for the clip in hand; the loader starts again with the next clip queued.
TEST(ClipLoader, ShutdownWaitsForTheClipBeingMadeAndTheLoaderStartsAgainAfterIt) {
  std::atomic<bool> started{false}, finished{false};
  AudioClip::RegisterDeferred("loader_test_slow", [&] {
    started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    finished = true;
    return std::vector<float>(480, 0.25f);
  });
  for (int i = 0; i < 2000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(started) << "the loader took the clip";
  AudioSystem::Shutdown();
  EXPECT_TRUE(finished) << "shutting down waited for the clip being made";

  std::atomic<bool> again{false};
  AudioClip::RegisterDeferred("loader_test_next", [&] {
    again = true;
    return std::vector<float>(480, 0.5f);
  });
  for (int i = 0; i < 2000 && !again; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(again) << "a clip queued later is made on the loader thread";
  AudioSystem::Initialise(false);
}

}  // namespace
