#include "combat/SwordsmanSounds.h"

#include "engine/audio/Synth.h"

using engine::Synth;
using Noise = engine::Synth::NoiseColor;
using Wave = engine::Synth::Wave;

namespace {

// Air drawn through the nose and mouth: pink noise in a band that opens upward, with a slow swell that
// peaks late, as the lungs fill.
Synth BreathIn(float seconds, float peakAt, float loHz, float hiHz, uint32_t seed) {
  Synth s(seconds);
  s.Noise(Noise::Pink, 1.0f, seed).BandPass(loHz, hiHz, 0.9f).LowPass(3800, 5200);
  // A thin whistle of air over the band, barely there.
  Synth hiss(seconds);
  hiss.Noise(Noise::White, 1.0f, seed + 7).BandPass(hiHz * 2.2f, hiHz * 2.8f, 3.0f);
  s.Mix(hiss, 0.12f);
  s.Shape({{0.0f, 0.0f}, {seconds * 0.15f, 0.25f}, {seconds * peakAt, 1.0f}, {seconds, 0.0f}});
  return s;
}

// Breathing out: warmer, the band sinking, the swell early and the tail long.
Synth BreathOut(float seconds, float peakAt, float hiHz, float loHz, uint32_t seed) {
  Synth s(seconds);
  s.Noise(Noise::Pink, 1.0f, seed).BandPass(hiHz, loHz, 0.8f).LowPass(3000, 1800);
  Synth chest(seconds);
  chest.Noise(Noise::Brown, 1.0f, seed + 3).LowPass(420, 260);
  s.Mix(chest, 0.35f);
  s.Shape({{0.0f, 0.0f}, {seconds * peakAt, 1.0f}, {seconds * 0.7f, 0.45f}, {seconds, 0.0f}});
  return s;
}

Synth IdleBreathCycle() {
  // Silence at both ends so the loop joins without a click.
  const float cycle = 3.6f;
  Synth s(cycle);
  s.Mix(BreathIn(1.4f, 0.7f, 450, 1100, 11), 0.55f, 0.1f);
  s.Mix(BreathOut(1.7f, 0.22f, 1000, 420, 12), 0.6f, 1.7f);
  return std::move(s.LowPass(2600, 2600).Normalize(0.45f));
}

Synth GatherBreathIn() {
  // Deep and deliberate: longer, brighter, the swell held near the top.
  Synth s = BreathIn(1.3f, 0.78f, 600, 1900, 21);
  return std::move(s.Normalize(0.7f));
}

Synth SpentBreathOut() {
  // Two short pants and a long, sinking exhale.
  Synth s(1.9f);
  s.Mix(BreathOut(0.28f, 0.3f, 1400, 700, 31), 0.7f, 0.0f);
  s.Mix(BreathOut(0.3f, 0.3f, 1400, 700, 32), 0.75f, 0.34f);
  s.Mix(BreathOut(1.2f, 0.18f, 1300, 380, 33), 1.0f, 0.7f);
  return std::move(s.Normalize(0.7f));
}

Synth WallHit() {
  // A thud into stone: a short low body, a bright crack of grit, and a dull knock under both.
  Synth s = Synth::Hit(0.32f, 85.0f, 41);
  Synth grit(0.18f);
  grit.Noise(Noise::White, 1.0f, 42).BandPass(2600, 900, 1.4f).Envelope(0.001f, 0.09f, 0.0f, 0.05f);
  Synth knock(0.32f);
  knock.Tone(Wave::Triangle, 160, 70, 1.0f).Envelope(0.002f, 0.12f, 0.0f, 0.1f);
  s.Mix(grit, 0.45f).Mix(knock, 0.5f).Saturate(1.3f);
  return std::move(s.Normalize(0.85f));
}

}  // namespace

const std::vector<std::string>& SwordsmanSounds::Handles() {
  static const std::vector<std::string> handles = {"synth:breath_idle", "synth:breath_in", "synth:breath_out",
                                                   "synth:wall"};
  return handles;
}

void SwordsmanSounds::Register() {
  static bool done = false;
  if (done) return;
  done = true;
  IdleBreathCycle().Register("breath_idle");
  GatherBreathIn().Register("breath_in");
  SpentBreathOut().Register("breath_out");
  WallHit().Register("wall");
}
