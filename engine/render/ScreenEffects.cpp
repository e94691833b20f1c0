#include "engine/render/ScreenEffects.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/core/Time.h"

namespace engine {

namespace {
struct Fx {
  bool flash;
  Color color;
  float intensity, duration, elapsed;
  bool unscaled;
};
std::vector<Fx>& List() {
  static std::vector<Fx> l;
  return l;
}
struct Switches {
  bool flashes = true, lens = true;
  std::deque<float> flashStarts;  // real times of the latest flashes, oldest first
};
Switches& W() {
  static Switches w;
  return w;
}
void EndAll(bool flash) {
  auto& l = List();
  l.erase(std::remove_if(l.begin(), l.end(), [flash](const Fx& f) { return f.flash == flash; }), l.end());
}
}  // namespace

void ScreenEffects::Flash(Color color, float duration, bool unscaledTime) {
  auto& w = W();
  if (duration <= 0 || !w.flashes) return;
  // Flashes that come quicker than a few a second are a hazard to some players: the ones over the
  // limit are dropped, counted on real time so that bullet time cannot bunch them up.
  const float now = Time::unscaledTime;
  while (!w.flashStarts.empty() && (now - w.flashStarts.front() >= 1.0f || now < w.flashStarts.front()))
    w.flashStarts.pop_front();  // older than a second, or from a clock that has been reset since
  if (static_cast<int>(w.flashStarts.size()) >= kMaxFlashesPerSecond) return;
  w.flashStarts.push_back(now);
  List().push_back({true, color, 0, duration, 0, unscaledTime});
}

void ScreenEffects::LensDistortion(float intensity, float duration, bool unscaledTime) {
  if (duration <= 0 || intensity == 0 || !W().lens) return;
  List().push_back({false, {}, intensity, duration, 0, unscaledTime});
}

void ScreenEffects::SetFlashesEnabled(bool on) {
  W().flashes = on;
  if (!on) EndAll(true);
}
bool ScreenEffects::flashesEnabled() { return W().flashes; }
void ScreenEffects::SetLensDistortionEnabled(bool on) {
  W().lens = on;
  if (!on) EndAll(false);
}
bool ScreenEffects::lensDistortionEnabled() { return W().lens; }

void ScreenEffects::StopAll() { List().clear(); }

int ScreenEffects::flashCount() {
  int n = 0;
  for (auto& f : List()) n += f.flash ? 1 : 0;
  return n;
}

Color ScreenEffects::flashColor() {
  // Later flashes lie over earlier ones.
  Color out = Color::clear();
  for (auto& f : List()) {
    if (!f.flash) continue;
    float a = f.color.a * (1.0f - f.elapsed / f.duration);
    if (a <= 0) continue;
    float keep = out.a * (1.0f - a);
    float na = a + keep;
    out = {(f.color.r * a + out.r * keep) / na, (f.color.g * a + out.g * keep) / na, (f.color.b * a + out.b * keep) / na, na};
  }
  return out;
}

float ScreenEffects::lensDistortion() {
  float sum = 0;
  for (auto& f : List())
    if (!f.flash) sum += f.intensity * std::sin(Mathf::PI * Mathf::Clamp01(f.elapsed / f.duration));
  return Mathf::Clamp(sum, -1.0f, 1.0f);
}

void ScreenEffects::Advance() {
  auto& l = List();
  for (auto& f : l) f.elapsed += f.unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
  l.erase(std::remove_if(l.begin(), l.end(), [](const Fx& f) { return f.elapsed >= f.duration; }), l.end());
}

}  // namespace engine
