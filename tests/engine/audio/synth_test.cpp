// The synthesiser's generators, envelopes and filters, measured on the samples they render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

using namespace engine;

namespace {

int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

/// Energy of one frequency (Goertzel), normalised by length.
double Power(const std::vector<float>& s, double hz, int rate) {
  double w = 2.0 * M_PI * hz / rate, c = 2.0 * std::cos(w), s1 = 0, s2 = 0;
  for (float x : s) {
    double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - c * s1 * s2) / static_cast<double>(s.size());
}

TEST(Synth, TonesHaveTheirPitch) {
  struct Case {
    Synth::Wave wave;
    float hz;
  } cases[] = {{Synth::Wave::Sine, 440}, {Synth::Wave::Square, 220}, {Synth::Wave::Triangle, 330}, {Synth::Wave::Saw, 110}};
  for (const auto& c : cases) {
    Synth s(1.0f);
    s.Tone(c.wave, c.hz, c.hz, 0.5f);
    EXPECT_NEAR(ZeroCrossings(s.samples(), 0, s.samples().size()), 2 * c.hz, 3) << c.hz;
    float peak = 0;
    for (float v : s.samples()) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
  }
  Synth glide(1.0f);
  glide.Tone(Synth::Wave::Sine, 200, 800, 0.5f);
  const auto& g = glide.samples();
  int early = ZeroCrossings(g, 0, 4410), late = ZeroCrossings(g, g.size() - 4410, g.size());
  EXPECT_NEAR(early, 2 * 200 * 1.07 * 0.1, 6);  // ~214 Hz over the first tenth
  EXPECT_NEAR(late, 2 * 800 * 0.93 * 0.1, 12);  // ~745 Hz over the last tenth
  // A tone limited to a window leaves the rest silent.
  Synth part(1.0f);
  part.Tone(Synth::Wave::Sine, 440, 440, 1.0f, 0.25f, 0.5f);
  EXPECT_FLOAT_EQ(part.Rms(0, 0.25f), 0.0f);
  EXPECT_NEAR(part.Rms(0.25f, 0.5f), 1.0f / std::sqrt(2.0f), 0.01f);
  EXPECT_FLOAT_EQ(part.Rms(0.5f), 0.0f);
}

TEST(Synth, FiltersShapeTheSpectrum) {
  auto noise = [] {
    Synth s(1.0f);
    s.Noise(Synth::NoiseColor::White, 0.5f, 7);
    return s;
  };
  Synth white = noise();
  Synth low = noise();
  low.LowPass(300, 300);
  Synth high = noise();
  high.HighPass(6000, 6000);
  Synth band = noise();
  band.BandPass(1000, 1000, 4);
  const int rate = white.sampleRate();
  // Energy well above a low-pass cutoff falls by orders of magnitude; below it, it stays.
  EXPECT_LT(Power(low.samples(), 8000, rate), Power(white.samples(), 8000, rate) * 0.01);
  EXPECT_GT(Power(low.samples(), 100, rate), Power(white.samples(), 100, rate) * 0.3);
  EXPECT_LT(Power(high.samples(), 200, rate), Power(white.samples(), 200, rate) * 0.01);
  double atCentre = Power(band.samples(), 1000, rate);
  EXPECT_GT(atCentre, Power(band.samples(), 200, rate) * 10);
  EXPECT_GT(atCentre, Power(band.samples(), 5000, rate) * 10);
  // Brown noise is darker than pink, pink darker than white.
  Synth pink(1.0f), brown(1.0f);
  pink.Noise(Synth::NoiseColor::Pink, 0.5f, 7);
  brown.Noise(Synth::NoiseColor::Brown, 0.5f, 7);
  int zw = ZeroCrossings(white.samples(), 0, 44100), zp = ZeroCrossings(pink.samples(), 0, 44100),
      zb = ZeroCrossings(brown.samples(), 0, 44100);
  EXPECT_GT(zw, zp);
  EXPECT_GT(zp, zb);
}

TEST(Synth, EnvelopesAndSeeds) {
  Synth s(1.0f);
  s.Noise(Synth::NoiseColor::White, 1.0f, 3).Envelope(0.1f, 0.2f, 0.25f, 0.3f);
  EXPECT_LT(s.Rms(0.0f, 0.02f), s.Rms(0.08f, 0.1f) * 0.5f) << "rising during the attack";
  EXPECT_NEAR(s.Rms(0.35f, 0.65f) / s.Rms(0.095f, 0.105f), 0.25f, 0.05f) << "holds the sustain level";
  EXPECT_LT(s.Rms(0.98f), s.Rms(0.35f, 0.65f) * 0.1f) << "released by the end";
  Synth a(0.2f), b(0.2f), c(0.2f);
  a.Noise(Synth::NoiseColor::Pink, 1, 11);
  b.Noise(Synth::NoiseColor::Pink, 1, 11);
  c.Noise(Synth::NoiseColor::Pink, 1, 12);
  EXPECT_EQ(a.samples(), b.samples());
  EXPECT_NE(a.samples(), c.samples());
  Synth shaped(1.0f);
  shaped.Tone(Synth::Wave::Square, 100, 100, 1).Shape({{0.5f, 0}, {1.0f, 1}});
  EXPECT_FLOAT_EQ(shaped.Rms(0, 0.5f), 0.0f);
  EXPECT_NEAR(shaped.Rms(0.9f, 1.0f), 0.90f, 0.02f);  // the root mean square of a 0.8..1 ramp
}

TEST(Synth, RecipesAndRegisteredClips) {
  Synth in = Synth::Breath(1.2f, true), out = Synth::Breath(1.2f, false);
  EXPECT_GT(in.Rms(0.6f, 0.9f), in.Rms(0.1f, 0.4f)) << "a breath in swells late";
  EXPECT_GT(out.Rms(0.2f, 0.5f), out.Rms(0.8f, 1.1f)) << "a breath out is spent early";
  Synth whoosh = Synth::Whoosh(0.4f);
  EXPECT_GT(whoosh.Rms(0.15f, 0.25f), whoosh.Rms(0.0f, 0.05f) * 2);
  EXPECT_GT(whoosh.Rms(0.15f, 0.25f), whoosh.Rms(0.35f, 0.4f) * 2);
  Synth hit = Synth::Hit(0.3f);
  EXPECT_GT(hit.Rms(0.0f, 0.05f), hit.Rms(0.2f, 0.3f) * 4) << "a strike is front-loaded";

  // A recipe with no steps is silence of its length; copies and layers of recipes render as built in place.
  const Synth silent(0.25f);
  EXPECT_FLOAT_EQ(silent.length(), 0.25f);
  EXPECT_EQ(silent.samples(), std::vector<float>(11025, 0.0f));
  Synth layered(0.4f);
  layered.Mix(hit, 0.5f, 0.1f).Mix(Synth(whoosh), 0.5f);
  Synth byHand(0.4f);
  byHand.Mix(Synth::Hit(0.3f), 0.5f, 0.1f).Mix(Synth::Whoosh(0.4f), 0.5f);
  EXPECT_FLOAT_EQ(layered.length(), 0.4f);
  EXPECT_EQ(layered.samples(), byHand.samples());

  AudioClipRef clip = whoosh.Register("test_whoosh");
  EXPECT_EQ(clip->name(), "test_whoosh");
  EXPECT_EQ(clip->handle(), "synth:test_whoosh");
  EXPECT_NEAR(clip->length(), 0.4f, 1e-4f);
  EXPECT_NEAR(clip->peak(), 0.8f, 1e-3f);
  EXPECT_EQ(AudioClip::Get("synth:test_whoosh"), clip);
  // Another sample rate is resampled to the mix rate; the length stays.
  AudioClipRef low = Synth(0.5f, 22050).Tone(Synth::Wave::Sine, 300, 300, 0.5f).Register("test_low");
  EXPECT_NEAR(low->length(), 0.5f, 0.01f);
  EXPECT_EQ(low->frequency(), AudioClip::kRate);
  std::string error;
  EXPECT_EQ(AudioClip::Get("synth:not_there", &error), nullptr);
  EXPECT_NE(error.find("not_there"), std::string::npos);
}

// A registered recipe is rendered on the clip loader; the clip holds exactly what rendering the
// recipe in place gives (clamped, both channels), and the recipe it came from renders the same.
TEST(Synth, RegisteredRecipesRenderOffTheFrameAsInPlace) {
  struct Case {
    const char* name;
    Synth recipe;
  } cases[] = {{"test_deferred_whoosh", Synth::Whoosh(0.3f, 7)},
               {"test_deferred_hit", Synth::Hit(0.2f, 90.0f, 3)},
               {"test_deferred_loud", std::move(Synth(0.1f).Tone(Synth::Wave::Square, 200, 400, 1.0f).Gain(3.0f))}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Synth copy = c.recipe;
    AudioClipRef clip = c.recipe.Register(c.name);
    const std::vector<float>& mono = copy.samples();
    ASSERT_EQ(clip->frames(), mono.size());
    const std::vector<float>& stereo = clip->data();
    for (size_t i = 0; i < mono.size(); ++i) {
      const float want = std::clamp(mono[i], -1.0f, 1.0f);
      ASSERT_EQ(stereo[2 * i], want) << i;
      ASSERT_EQ(stereo[2 * i + 1], want) << i;
    }
    EXPECT_EQ(c.recipe.samples(), mono) << "the registered recipe renders as its copy";
  }
}

}  // namespace
