#include "online/AdvertScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/AdManager.h"

using engine::Color;
using engine::Synth;
using engine::Vector2;
using engine::Vector3;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
/// 0 before `a`, 1 after `b`, eased in between.
float Ramp(float t, float a, float b) {
  const float u = Clamp01((t - a) / (b - a));
  return u * u * (3 - 2 * u);
}

void SetAlpha(engine::ui::Graphic* g, float a) {
  if (!g) return;
  Color c = g->color();
  c.a = a;
  g->set_color(c);
}

void Place(engine::GameObject* o, Vector2 pos) {
  if (!o) return;
  if (auto* rt = o->GetComponent<engine::ui::RectTransform>()) rt->set_anchoredPosition(pos);
}

void Scale(engine::GameObject* o, float s) {
  if (o) o->transform()->set_localScale(Vector3(s, s, 1));
}

/// A plucked string: a bright attack that mellows as it rings.
Synth Pluck(float hz, uint32_t seed) {
  Synth s(1.8f);
  s.Tone(Synth::Wave::Triangle, hz, hz * 0.997f, 0.6f).Tone(Synth::Wave::Sine, hz * 2, hz * 2, 0.18f);
  Synth pick(0.03f);
  pick.Noise(Synth::NoiseColor::White, 0.5f, seed).HighPass(2500, 2500, 0.7f).Envelope(0.001f, 0.01f, 0.0f, 0.015f);
  s.Mix(pick, 0.5f);
  s.LowPass(3200, 900, 0.8f).Envelope(0.004f, 0.35f, 0.18f, 1.0f);
  return s;
}

}  // namespace

void AdvertScreen::RegisterSound() {
  static bool done = false;
  if (done) return;
  done = true;
  constexpr float kLength = 15.5f;
  Synth piece(kLength);
  // A low open fifth under everything, swelling in and out.
  Synth drone(kLength);
  drone.Tone(Synth::Wave::Sine, 73.4f, 73.4f, 0.5f).Tone(Synth::Wave::Sine, 110.0f, 110.0f, 0.3f);
  drone.Shape({{0.0f, 0.0f}, {2.5f, 0.7f}, {9.0f, 0.5f}, {10.0f, 0.9f}, {13.5f, 0.6f}, {kLength, 0.0f}});
  piece.Mix(drone, 0.35f);
  // Wind over the hills.
  Synth wind(kLength);
  wind.Noise(Synth::NoiseColor::Pink, 1.0f, 401).BandPass(500, 1400, 1.2f);
  wind.Shape({{0.0f, 0.0f}, {3.0f, 0.5f}, {6.0f, 0.15f}, {8.5f, 0.6f}, {9.4f, 0.0f}, {12.0f, 0.2f}, {kLength, 0.0f}});
  piece.Mix(wind, 0.25f);
  // A slow pentatonic line on a plucked string (D, E, F#, A, B), quickening before the dash.
  const float notes[][2] = {{0.8f, 293.7f}, {2.0f, 440.0f}, {3.0f, 370.0f}, {4.2f, 329.6f}, {5.0f, 293.7f},
                            {6.2f, 493.9f}, {7.0f, 440.0f}, {7.6f, 370.0f}, {8.1f, 440.0f}, {8.5f, 587.3f},
                            {8.8f, 493.9f}, {11.0f, 293.7f}, {11.6f, 370.0f}, {12.2f, 440.0f}, {13.0f, 587.3f}};
  uint32_t seed = 409;
  for (const auto& n : notes) piece.Mix(Pluck(n[1], seed++), 0.5f, n[0]);
  // The dash: a blade's whoosh, the strike, then a gong that rings out under the title.
  piece.Mix(Synth::Whoosh(0.5f, 419), 0.9f, 9.3f);
  piece.Mix(Synth::Hit(0.3f, 90.0f, 421), 0.8f, 9.75f);
  Synth gong(5.0f);
  gong.Tone(Synth::Wave::Sine, 98.0f, 96.0f, 0.6f).Tone(Synth::Wave::Sine, 231.0f, 229.0f, 0.25f);
  gong.Tone(Synth::Wave::Sine, 367.0f, 364.0f, 0.12f).Envelope(0.01f, 1.2f, 0.35f, 3.2f);
  piece.Mix(gong, 0.7f, 10.2f);
  piece.Normalize(0.6f).Register("advert_theme");
}

void AdvertScreen::Awake() {
  RegisterSound();
  if (engine::GameObject* s = screen.get()) s->SetActive(false);
  if (engine::ui::Text* m = message.get()) m->gameObject()->SetActive(false);
}

bool AdvertScreen::IsShowing() const { return playing_; }

void AdvertScreen::Show(AdManager* manager, float seconds) {
  manager_ = engine::Ref<AdManager>(manager);
  length_ = std::max(1.0f, seconds);
  elapsed_ = 0;
  playing_ = true;
  ShowMessage("");
  if (engine::GameObject* s = screen.get()) s->SetActive(true);
  Pose(0);
  if (engine::AudioSource* a = audioSource.get()) {
    a->set_clip(engine::AudioClip::Get("synth:advert_theme"));
    a->loop = false;
    a->Play();
  }
  if (AdManager* m = manager_.get()) m->VideoShown();
}

void AdvertScreen::Hide() {
  playing_ = false;
  if (engine::AudioSource* a = audioSource.get()) a->Stop();
  if (engine::GameObject* s = screen.get()) s->SetActive(false);
}

void AdvertScreen::Close() {
  if (playing_) End(elapsed_ >= length_);
}

void AdvertScreen::End(bool finished) {
  Hide();
  AdManager* m = manager_.get();
  if (!m) return;
  if (finished) m->VideoFinished();
  m->VideoClosed(finished);
}

void AdvertScreen::ShowMessage(const std::string& text) {
  engine::ui::Text* m = message.get();
  if (!m) return;
  m->set_text(text);
  m->gameObject()->SetActive(!text.empty());
  messageLeft_ = text.empty() ? 0 : kMessageSeconds;
}

void AdvertScreen::Update() {
  const float dt = engine::Time::unscaledDeltaTime;
  if (messageLeft_ > 0) {
    messageLeft_ -= dt;
    if (messageLeft_ <= 0)
      if (engine::ui::Text* m = message.get()) m->gameObject()->SetActive(false);
  }
  if (!playing_) return;
  elapsed_ += dt;
  if (elapsed_ >= length_) {
    Pose(length_);
    End(true);
    return;
  }
  Pose(elapsed_);
}

void AdvertScreen::Pose(float t) {
  // The piece is laid out for fifteen seconds and stretched to the video's length.
  const float s = t * 15.0f / length_;
  SetAlpha(paper.get(), 1.0f);
  // A drop of ink blooms on the paper and thins to a wash.
  if (engine::ui::Image* ink = inkBloom.get()) {
    Scale(ink->gameObject(), 0.2f + 3.8f * Ramp(s, 0.0f, 3.0f));
    SetAlpha(ink, 0.85f - 0.75f * Ramp(s, 0.5f, 3.5f));
  }
  // Two ranges of hills drift at their own pace. The hills, the swordsman and his stroke stand on the
  // screen's foot, whatever its height; the sun and the title keep to its middle.
  Place(farHills.get(), Vector2(200 - 16 * s, -60));
  Place(nearHills.get(), Vector2(300 - 30 * s, -120));
  if (engine::GameObject* far = farHills.get())
    if (auto* img = far->GetComponent<engine::ui::Image>()) SetAlpha(img, 0.45f * Ramp(s, 0.8f, 3.0f));
  if (engine::GameObject* near = nearHills.get())
    if (auto* img = near->GetComponent<engine::ui::Image>()) SetAlpha(img, 0.9f * Ramp(s, 1.5f, 3.5f));
  // The red sun rises behind them.
  if (engine::ui::Image* sunImage = sun.get()) {
    Place(sunImage->gameObject(), Vector2(380, -80 + 320 * Ramp(s, 2.0f, 8.0f)));
    SetAlpha(sunImage, 0.85f * Ramp(s, 2.0f, 4.0f));
  }
  // The swordsman stands on the near ridge, gathers, and dashes across in a cut of ink.
  if (engine::ui::Image* f = figure.get()) {
    const float dash = Ramp(s, 9.4f, 9.7f);
    Place(f->gameObject(), Vector2(-420 + 900 * dash, 390 + 40 * std::sin(dash * 3.14159f)));
    SetAlpha(f, Ramp(s, 4.0f, 6.0f) * (1.0f - Ramp(s, 11.5f, 12.5f)));
    Scale(f->gameObject(), 1.0f + 0.06f * Ramp(s, 6.0f, 9.3f) - 0.06f * dash);
  }
  if (engine::ui::Image* stroke = dashStroke.get()) {
    const float cut = Ramp(s, 9.4f, 9.8f);
    stroke->set_fillAmount(cut);
    SetAlpha(stroke, 0.9f * (1.0f - Ramp(s, 11.0f, 13.0f)) * (s >= 9.4f ? 1.0f : 0.0f));
  }
  // The title is brushed in, then its line.
  SetAlpha(title.get(), Ramp(s, 10.3f, 11.8f));
  if (engine::ui::Text* tt = title.get()) Scale(tt->gameObject(), 1.12f - 0.12f * Ramp(s, 10.3f, 12.0f));
  SetAlpha(verse.get(), Ramp(s, 11.8f, 13.2f));
  // What is left, and how far the video has run.
  if (engine::ui::Text* c = countdown.get()) {
    const int left = std::max(0, static_cast<int>(std::ceil(length_ - t - 1e-4f)));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d 秒后获得奖励", left);
    c->set_text(left > 0 ? std::string(buf) : std::string("奖励已获得"));
  }
  if (engine::ui::Image* p = progress.get()) p->set_fillAmount(Clamp01(t / length_));
}

void AdvertScreen::Reflect(engine::TypeBuilder<AdvertScreen>& t) {
  t.Field("screen", &AdvertScreen::screen)
      .Field("paper", &AdvertScreen::paper)
      .Field("inkBloom", &AdvertScreen::inkBloom)
      .Field("farHills", &AdvertScreen::farHills)
      .Field("nearHills", &AdvertScreen::nearHills)
      .Field("sun", &AdvertScreen::sun)
      .Field("figure", &AdvertScreen::figure)
      .Field("dashStroke", &AdvertScreen::dashStroke)
      .Field("title", &AdvertScreen::title)
      .Field("verse", &AdvertScreen::verse)
      .Field("countdown", &AdvertScreen::countdown)
      .Field("progress", &AdvertScreen::progress)
      .Field("message", &AdvertScreen::message)
      .Field("audioSource", &AdvertScreen::audioSource)
      .Method("Close", &AdvertScreen::Close)
      .Method("Pose", &AdvertScreen::Pose);
}
