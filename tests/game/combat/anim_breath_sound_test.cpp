// The swordsman's synthesised sounds: registered under the handles scene data uses, shaped as breaths
// (a slow swell, silent ends so the idle loop joins cleanly) and a sharp wall hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/SwordsmanSounds.h"
#include "engine/audio/AudioClip.h"
#include "harness/TestHost.h"

using engine::AudioClip;

namespace {

/// RMS of the left channel over [from, to) seconds.
float Rms(const AudioClip& c, float from, float to) {
  const auto& d = c.data();
  size_t a = static_cast<size_t>(from * AudioClip::kRate), b = static_cast<size_t>(to * AudioClip::kRate);
  b = std::min(b, c.frames());
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += d[i * 2] * d[i * 2];
  return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
}

TEST(SwordsmanSounds, EveryHandleResolvesToAClip) {
  testing_host::TestHost host;  // installs the game, which registers the sounds
  SwordsmanSounds::Register();  // a second call is harmless
  for (const std::string& h : SwordsmanSounds::Handles()) {
    std::string error;
    auto clip = AudioClip::Get(h, &error);
    ASSERT_NE(clip, nullptr) << h << ": " << error;
    EXPECT_GT(clip->peak(), 0.3f) << h;
    EXPECT_LE(clip->peak(), 1.0f) << h;
  }
}

TEST(SwordsmanSounds, BreathsSwellAndFadeAndTheIdleLoopJoinsInSilence) {
  testing_host::TestHost host;
  struct Case { const char* handle; float minLen, maxLen; };
  for (Case c : {Case{"synth:breath_idle", 3.0f, 4.5f}, Case{"synth:breath_in", 0.8f, 2.0f},
                 Case{"synth:breath_out", 1.0f, 2.5f}}) {
    auto clip = AudioClip::Get(c.handle);
    ASSERT_NE(clip, nullptr) << c.handle;
    const float len = clip->length();
    EXPECT_GE(len, c.minLen) << c.handle;
    EXPECT_LE(len, c.maxLen) << c.handle;
    const float body = Rms(*clip, len * 0.2f, len * 0.8f);
    EXPECT_GT(body, 4.0f * Rms(*clip, 0, 0.02f)) << c.handle << ": no hard attack";
    EXPECT_GT(body, 4.0f * Rms(*clip, len - 0.02f, len)) << c.handle << ": fades out";
  }
  auto idle = AudioClip::Get("synth:breath_idle");
  EXPECT_LT(std::abs(idle->data().front()), 1e-3f);
  EXPECT_LT(std::abs(idle->data()[idle->data().size() - 2]), 1e-3f);
}

TEST(SwordsmanSounds, WallHitIsShortAndStrikesAtOnce) {
  testing_host::TestHost host;
  auto wall = AudioClip::Get("synth:wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_LT(wall->length(), 0.5f);
  EXPECT_GT(Rms(*wall, 0, 0.05f), 3.0f * Rms(*wall, wall->length() - 0.05f, wall->length()));
}

}  // namespace
