// End to end, heard: the game binary plays Level_1 headlessly with the autoplay bot (the same seed, so
// the same run) and its sound on SDL's disk driver, paced to the device, once for each of three records:
// music 0 and effects 1, music 1 and effects 0, both 1 (the breathing at 0 in all three, so that only
// music and effects are heard). The recordings are lined up at the level's first sound.
//   - Music 0: from the end of the title card's sounds to the first gathering the recording is silent
//     (at most -50 dBFS), where the music is plainly heard with music 1.
//   - Effects 0: around every strike (where the effects alone rise past -15 dBFS) the recording holds the
//     music bed alone, well under the strike, while with effects 1 the strike is there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "harness/TestHost.h"
#include "save/PlayerData.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 1200;
constexpr double kWindow = 0.05;  // seconds of one RMS window

double Db(double v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; }

/// RMS of each window from the first sound on, in dBFS.
std::vector<double> Envelope(const std::vector<float>& s) {
  const size_t ch = engine::AudioClip::kChannels;
  size_t first = 0;
  while (first < s.size() && std::fabs(s[first]) < 1e-6f) ++first;
  first -= first % ch;
  const size_t w = static_cast<size_t>(kWindow * engine::AudioClip::kRate) * ch;
  std::vector<double> out;
  for (size_t i = first; i + w <= s.size(); i += w) {
    double sum = 0;
    for (size_t k = i; k < i + w; ++k) sum += static_cast<double>(s[k]) * s[k];
    out.push_back(Db(std::sqrt(sum / static_cast<double>(w))));
  }
  return out;
}

/// The RMS of windows [from, to) of an envelope, in dBFS.
double Rms(const std::vector<double>& e, size_t from, size_t to) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < to && i < e.size(); ++i, ++n) sum += std::pow(10.0, e[i] / 10.0);
  return n ? 10.0 * std::log10(std::max(sum / static_cast<double>(n), 1e-20)) : -200.0;
}

class SettingsRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("settings_recording_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// Records Level_1 with the autoplay bot under a record with these volumes; answers its envelope. The
  /// disk driver writes a buffer every 8 ms, faster than real time but slow enough that a busy machine
  /// keeps up with it (a run that falls behind leaves gaps in the recording).
  std::vector<double> Record(const std::string& name, float music, float effects) {
    const fs::path data = dir_ / (name + "_data");
    fs::create_directories(data);
    PlayerData d;
    d.settingSoundVolumeBGM = music;
    d.settingSoundVolumeVFX = effects;
    d.settingSoundVolumeBreath = 0;
    std::ofstream(data / "savedata.json") << d.ToText();
    const fs::path mix = dir_ / (name + ".raw");
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=\"" + mix.string() +
                            "\" SDL_DISKAUDIODELAY=8 timeout 300 \"" + GAME_BINARY +
                            "\" --headless --sound --scene Level_1 --autoplay --seed 1 --frames " +
                            std::to_string(kFrames) + " --data-dir \"" + data.string() + "/\" > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << name;
    std::ifstream f(mix, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    std::vector<float> s(bytes.size() / sizeof(float));
    std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
    return Envelope(s);
  }

  fs::path dir_;
};

TEST_F(SettingsRecording, MusicAtZeroIsSilentAndEffectsAtZeroHaveNoStrike) {
  const std::vector<double> effectsOnly = Record("effects_only", 0, 1);
  const std::vector<double> musicOnly = Record("music_only", 1, 0);
  const std::vector<double> both = Record("both", 1, 1);
  for (const auto* e : {&effectsOnly, &musicOnly, &both})
    ASSERT_GT(e->size() * kWindow, kFrames / 60.0 * 0.9) << "the run is in the recording";

  // The first gathering: the first window past the title card's sounds where the effects are heard.
  const size_t titleOver = static_cast<size_t>(5.2 / kWindow);
  size_t gather = titleOver;
  while (gather < effectsOnly.size() && effectsOnly[gather] < -40.0) ++gather;
  ASSERT_LT(gather, effectsOnly.size()) << "no dash in the recording";
  ASSERT_GE(gather, titleOver + static_cast<size_t>(0.5 / kWindow)) << "half a second of play before the first dash";
  const size_t quietEnd = gather - static_cast<size_t>(0.1 / kWindow);
  const double silent = Rms(effectsOnly, titleOver, quietEnd);
  // The same stretch with the music on, a little inside it (the recordings drift a few tenths of a second).
  const size_t inset = static_cast<size_t>(0.2 / kWindow);
  const double heard = Rms(both, titleOver + inset, quietEnd - inset);
  std::cout << "before the first dash (" << titleOver * kWindow << " s to " << quietEnd * kWindow
            << " s): music 0 " << silent << " dBFS, music 1 " << heard << " dBFS\n";
  EXPECT_LE(silent, -50.0) << "music at 0 is heard";
  EXPECT_GT(heard, -40.0) << "the music is there with music at 1";

  // The strikes: a window that leaps past -15 dBFS, 8 dB above the one before. The recordings drift
  // against each other, so each is searched on its own from its first dash on.
  auto strikes = [&](const std::vector<double>& e, double* loudest) {
    int count = 0;
    *loudest = -200;
    for (size_t i = gather; i < e.size(); ++i) {
      *loudest = std::max(*loudest, e[i]);
      if (e[i] >= -15.0 && e[i] - e[i - 1] >= 8.0) ++count;
    }
    return count;
  };
  double peakEffects = 0, peakMusic = 0, peakBoth = 0;
  const int inEffects = strikes(effectsOnly, &peakEffects);
  const int inMusic = strikes(musicOnly, &peakMusic);
  const int inBoth = strikes(both, &peakBoth);
  std::cout << "strikes heard: effects only " << inEffects << " (loudest window " << peakEffects << " dBFS), music only "
            << inMusic << " (" << peakMusic << " dBFS), both " << inBoth << " (" << peakBoth << " dBFS)\n";
  EXPECT_GE(inEffects, 1) << "the bot's dashes strike";
  EXPECT_GT(peakEffects, -10.0) << "the strikes are loud";
  EXPECT_GE(inBoth, 1) << "the strikes are heard over the music";
  EXPECT_GE(peakBoth, peakEffects - 3.0) << "the loudest strike is heard over the music";
  EXPECT_EQ(inMusic, 0) << "effects at 0 still strike";
  EXPECT_LT(peakMusic, -15.0) << "effects at 0: nothing rises above the music";
  EXPECT_GT(peakMusic, -40.0) << "the music plays on";
}

}  // namespace
