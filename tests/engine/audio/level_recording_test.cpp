// End to end: the game binary plays Level_1 headlessly with the autoplay bot and its sound on SDL's
// disk driver (paced to the device, so the recording is the run in its own time). The dashes kill
// several enemies at once and their strike sounds stack; the recording must stay under full scale
// while the strikes still come out loud and the level's sound is heard throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "harness/TestHost.h"

namespace fs = std::filesystem;

namespace {

constexpr long kFrames = 1500;

class LevelRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("level_recording_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

double Db(double v) { return v > 0 ? 20.0 * std::log10(v) : -INFINITY; }

TEST_F(LevelRecording, Level1AutoplayStaysUnderFullScale) {
  const fs::path mix = dir_ / "mix.raw";
  // The disk driver writes a buffer every 2 ms instead of in real time; the run keeps pace with it.
  const std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=\"" + mix.string() +
                          "\" SDL_DISKAUDIODELAY=2 timeout 300 \"" + GAME_BINARY +
                          "\" --headless --sound --scene Level_1 --autoplay --seed 1 --frames " +
                          std::to_string(kFrames) + " --data-dir \"" + (dir_ / "data").string() + "\" --log \"" +
                          (dir_ / "game.log").string() + "\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_host::ReadFile(dir_ / "game.log");

  std::ifstream f(mix, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  std::vector<float> s(bytes.size() / sizeof(float));
  std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
  const double seconds = static_cast<double>(s.size()) / engine::AudioClip::kChannels / engine::AudioClip::kRate;
  ASSERT_GE(seconds, kFrames / 60.0) << "the whole run is in the recording";

  double peak = 0, sum = 0;
  size_t over = 0;
  for (float v : s) {
    double a = std::fabs(v);
    peak = std::max(peak, a);
    over += a > 1.0 ? 1 : 0;
    sum += a * a;
  }
  const double rms = std::sqrt(sum / static_cast<double>(s.size()));
  std::cout << "Level_1 autoplay recording: " << seconds << " s, peak " << Db(peak) << " dBFS, RMS " << Db(rms)
            << " dBFS\n";
  EXPECT_EQ(over, 0u) << "samples above full scale";
  EXPECT_LE(peak, 1.0);
  EXPECT_GT(Db(peak), -3.0) << "the strikes still come out loud";
  EXPECT_GT(Db(rms), -32.0) << "the level is heard";
}

}  // namespace
