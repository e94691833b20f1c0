#include "level/TitleSounds.h"

#include "engine/audio/Synth.h"

using engine::Synth;
using Noise = engine::Synth::NoiseColor;
using Wave = engine::Synth::Wave;

namespace {

constexpr float kStroke = 0.25f;  // the brush starts across the card
constexpr float kSeal = 1.75f;    // the seal comes down

Synth BrushSweep() {
  // Bristles dragged over rice paper: airy noise whose colour falls as the stroke slows.
  Synth s(0.95f);
  s.Noise(Noise::Pink, 1.0f, 101).BandPass(2400, 900, 1.2f);
  s.Shape({{0.0f, 0.0f}, {0.08f, 1.0f}, {0.55f, 0.7f}, {0.95f, 0.0f}});
  return std::move(s.Normalize(0.35f));
}

Synth SealStamp() {
  // A stone seal pressed on: a short woody knock, then a low bronze bell that lingers.
  Synth s(2.2f);
  Synth knock(0.18f);
  knock.Noise(Noise::Brown, 1.0f, 111).BandPass(900, 500, 2.5f).Envelope(0.001f, 0.04f, 0.0f, 0.12f);
  s.Mix(Synth::Hit(0.25f, 85.0f, 112), 0.6f).Mix(knock, 0.7f);
  Synth bell(2.1f);
  bell.Tone(Wave::Sine, 196, 195, 1.0f).Tone(Wave::Sine, 196 * 2.4f, 196 * 2.39f, 0.4f)
      .Tone(Wave::Sine, 196 * 5.1f, 196 * 5.08f, 0.12f).Envelope(0.004f, 0.3f, 0.35f, 1.6f);
  s.Mix(bell, 0.35f, 0.02f);
  return std::move(s.Normalize(0.6f));
}

}  // namespace

void TitleSounds::Register() {
  static bool done = false;
  if (done) return;
  done = true;
  Synth card(kSeal + 2.3f);
  card.Mix(BrushSweep(), 1.0f, kStroke).Mix(SealStamp(), 1.0f, kSeal);
  card.Normalize(0.6f).Register("title_card");
}
