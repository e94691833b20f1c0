#pragma once
// The vignette of a post-processing volume: the screen's edges darken toward `color`. Intensity is kept
// within 0..1 (a larger value is taken as 1); smoothness (0.01..1) softens the falloff.
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Vignette {
 public:
  float intensity() const { return intensity_; }
  /// Clamped to 0..1.
  void set_intensity(float v) { intensity_ = Mathf::Clamp01(v); }
  float smoothness() const { return smoothness_; }
  /// Clamped to 0.01..1.
  void set_smoothness(float v) { smoothness_ = Mathf::Clamp(v, 0.01f, 1.0f); }
  /// Darkening (0 clear, 1 fully `color`) at a viewport point (0..1 both ways) for a screen of `aspect`.
  float Coverage(Vector2 viewport, float aspect) const;
  bool operator==(const Vignette&) const = default;

  bool active = true;
  Color color = Color::black();
  Vector2 center{0.5f, 0.5f};
  /// Round on every screen shape; otherwise it follows the screen's rectangle.
  bool rounded = false;

 private:
  float intensity_ = 0.0f;
  float smoothness_ = 0.2f;
};

/// {"active": true, "intensity": 0.3, "color": "#1B1B1B", "smoothness": 0.4, "center": [0.5, 0.5], "rounded": false}
template <>
struct FieldCodec<Vignette> {
  static void Read(const Json& j, Vignette& v, ReadContext& c);
  static Json Write(const Vignette& v, const WriteContext& w);
};

}  // namespace engine
