#include "engine/render/ScreenEffects.h"

#include <algorithm>
#include <cmath>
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
}  // namespace

void ScreenEffects::Flash(Color color, float duration, bool unscaledTime) {
  if (duration <= 0) return;
  List().push_back({true, color, 0, duration, 0, unscaledTime});
}

void ScreenEffects::LensDistortion(float intensity, float duration, bool unscaledTime) {
  if (duration <= 0 || intensity == 0) return;
  List().push_back({false, {}, intensity, duration, 0, unscaledTime});
}

void ScreenEffects::StopAll() { List().clear(); }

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
