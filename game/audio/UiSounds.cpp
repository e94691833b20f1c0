#include "audio/UiSounds.h"

#include "engine/audio/Synth.h"

using engine::Synth;
using Noise = engine::Synth::NoiseColor;
using Wave = engine::Synth::Wave;

void UiSounds::Register() {
  static bool done = false;
  if (done) return;
  done = true;

  // Paper lifted (a bright rustle), turned (the rustle's colour falls) and laid down (a soft low flap).
  Synth page(0.42f);
  Synth rustle(0.3f);
  rustle.Noise(Noise::White, 1.0f, 211).BandPass(5200, 1800, 0.9f);
  rustle.Shape({{0.0f, 0.0f}, {0.03f, 0.8f}, {0.12f, 0.45f}, {0.22f, 0.7f}, {0.3f, 0.0f}});
  Synth flap(0.14f);
  flap.Noise(Noise::Brown, 1.0f, 223).LowPass(900, 300, 0.9f).Envelope(0.004f, 0.05f, 0.0f, 0.08f);
  page.Mix(rustle, 0.6f).Mix(flap, 0.9f, 0.26f);
  page.Normalize(0.5f).Register("page_turn");

  // A short hollow knock: a high wooden tone that falls a little, with a click of noise.
  Synth tap(0.12f);
  tap.Tone(Wave::Sine, 1150, 980, 0.8f).Tone(Wave::Sine, 2300, 2100, 0.25f);
  tap.Envelope(0.001f, 0.03f, 0.0f, 0.07f);
  Synth click(0.02f);
  click.Noise(Noise::White, 1.0f, 227).HighPass(3000, 3000, 0.7f).Envelope(0.0005f, 0.008f, 0.0f, 0.01f);
  tap.Mix(click, 0.4f);
  tap.Normalize(0.45f).Register("ui_tap");
}

const std::vector<std::string>& UiSounds::Handles() {
  static const std::vector<std::string> handles = {"synth:page_turn", "synth:ui_tap"};
  return handles;
}
