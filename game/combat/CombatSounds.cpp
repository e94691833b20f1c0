#include "combat/CombatSounds.h"

#include "engine/audio/Synth.h"

using engine::Synth;
using Noise = engine::Synth::NoiseColor;
using Wave = engine::Synth::Wave;

namespace {

Synth DashWhoosh() {
  // Longer and lower than a sword swing: the whole body cutting the air.
  Synth s = Synth::Whoosh(0.42f, 51);
  Synth low(0.42f);
  low.Noise(Noise::Brown, 1.0f, 52).LowPass(500, 220).Shape({{0.0f, 0.0f}, {0.12f, 1.0f}, {0.42f, 0.0f}});
  s.Mix(low, 0.4f);
  return std::move(s.Normalize(0.8f));
}

Synth BladeHit() {
  // A cut into cloth and flesh: a wet crack over a short thump.
  Synth s = Synth::Hit(0.22f, 120.0f, 61);
  Synth slice(0.16f);
  slice.Noise(Noise::White, 1.0f, 62).HighPass(1800, 3200).Envelope(0.001f, 0.05f, 0.0f, 0.08f);
  s.Mix(slice, 0.5f).Saturate(1.2f);
  return std::move(s.Normalize(0.85f));
}

Synth Hurt() {
  // Blunt and close: the swordsman takes the blow in the chest.
  Synth s = Synth::Hit(0.35f, 70.0f, 71);
  Synth grunt(0.3f);
  grunt.Tone(Wave::Saw, 150, 95, 1.0f).LowPass(700, 300, 1.2f).Envelope(0.01f, 0.12f, 0.2f, 0.12f);
  s.Mix(grunt, 0.35f).Saturate(1.5f);
  return std::move(s.Normalize(0.9f));
}

Synth Kill() {
  // The finishing cut rings a little longer, then the body drops.
  Synth s(0.7f);
  s.Mix(BladeHit(), 1.0f);
  Synth ring(0.6f);
  ring.Tone(Wave::Sine, 2350, 2200, 1.0f).Tone(Wave::Sine, 3520, 3400, 0.5f).Envelope(0.002f, 0.08f, 0.25f, 0.45f);
  s.Mix(ring, 0.18f, 0.01f);
  Synth fall(0.3f);
  fall.Noise(Noise::Brown, 1.0f, 81).LowPass(260, 120).Envelope(0.005f, 0.1f, 0.0f, 0.15f);
  s.Mix(fall, 0.6f, 0.38f);
  return std::move(s.Normalize(0.85f));
}

Synth Gather(float hz, float seconds, float brightness) {
  // A struck bowl heard from far off: two soft partials and a breath of air on top.
  Synth s(seconds);
  s.Tone(Wave::Sine, hz, hz * 0.995f, 1.0f).Tone(Wave::Sine, hz * 2.76f, hz * 2.74f, 0.35f * brightness);
  s.Envelope(0.004f, seconds * 0.25f, 0.3f, seconds * 0.6f);
  Synth air(seconds);
  air.Noise(Noise::Pink, 1.0f, 91).BandPass(hz * 3, hz * 4, 2.0f).Envelope(0.01f, 0.1f, 0.0f, seconds * 0.5f);
  s.Mix(air, 0.15f);
  return std::move(s.Normalize(0.5f));
}

}  // namespace

const std::vector<std::string>& CombatSounds::Handles() {
  static const std::vector<std::string> handles = {"synth:whoosh", "synth:hit",    "synth:hurt",
                                                   "synth:kill",   "synth:gather", "synth:gather_full"};
  return handles;
}

void CombatSounds::Register() {
  static bool done = false;
  if (done) return;
  done = true;
  DashWhoosh().Register("whoosh");
  BladeHit().Register("hit");
  Hurt().Register("hurt");
  Kill().Register("kill");
  Gather(660.0f, 0.9f, 0.6f).Register("gather");
  Gather(440.0f, 1.6f, 1.0f).Register("gather_full");
}
