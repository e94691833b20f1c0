/*
 * Computes how strongly the vignette covers a viewport point, and reads and writes its settings as
 * JSON.
 */
#include "engine/render/Vignette.h"

#include <cmath>

namespace engine {

float Vignette::Coverage(Vector2 uv, float aspect) const {
  if (!active || intensity_ <= 0) return 0.0f;
  // With intensity 0.4, smoothness 0.2 and the default centre, the middle of the right edge gives
  // d.x = 0.5 * 0.4 * 3 = 0.6, r = 0.64, exponent 1, and so a coverage of 0.36.
  Vector2 d{std::fabs(uv.x - center.x) * intensity_ * 3.0f, std::fabs(uv.y - center.y) * intensity_ * 3.0f};
  if (rounded) d.x *= aspect;
  float r = Mathf::Clamp01(1.0f - (d.x * d.x + d.y * d.y));
  // Smoothness is at least 0.01, so the exponent stays positive and r = 0 gives full coverage.
  float keep = std::pow(r, smoothness_ * 5.0f);
  return Mathf::Clamp01(1.0f - keep);
}

void FieldCodec<Vignette>::Read(const Json& j, Vignette& v, ReadContext& c) {
  if (!j.is_object()) c.Fail("expected a vignette object");
  // Keys that are absent leave their fields at the values v already had.
  for (auto& [k, x] : j.items()) {
    c.Push(k);
    float f = 0;
    if (k == "active") FieldCodec<bool>::Read(x, v.active, c);
    else if (k == "intensity") {
      FieldCodec<float>::Read(x, f, c);
      // Goes through the setter so that its clamp applies: 1.5 is stored as 1.
      v.set_intensity(f);
    } else if (k == "smoothness") {
      FieldCodec<float>::Read(x, f, c);
      v.set_smoothness(f);
    } else if (k == "color") FieldCodec<Color>::Read(x, v.color, c);
    else if (k == "center") FieldCodec<Vector2>::Read(x, v.center, c);
    else if (k == "rounded") FieldCodec<bool>::Read(x, v.rounded, c);
    else c.Fail("unknown vignette field \"" + k + "\"");
    c.Pop();
  }
}

Json FieldCodec<Vignette>::Write(const Vignette& v, const WriteContext& w) {
  return Json{{"active", v.active},
              {"intensity", JsonFloat(v.intensity())},
              {"smoothness", JsonFloat(v.smoothness())},
              {"color", FieldCodec<Color>::Write(v.color, w)},
              {"center", FieldCodec<Vector2>::Write(v.center, w)},
              {"rounded", v.rounded}};
}

}  // namespace engine
