#pragma once
// Colour keys over 0..1, blended linearly between keys (colour and alpha together).
// JSON: [[time, colour], ...] where colour is "#RRGGBB(AA)" or [r, g, b, a]; a bare colour is constant.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

struct GradientKey {
  float time = 0;
  Color color;
  bool operator==(const GradientKey&) const = default;
};

class Gradient {
 public:
  Gradient() = default;
  explicit Gradient(std::vector<GradientKey> keys);
  /// Colour at `t` (clamped to the first and last keys); white when there are no keys.
  Color Evaluate(float t) const;
  const std::vector<GradientKey>& keys() const { return keys_; }
  bool operator==(const Gradient&) const = default;

 private:
  std::vector<GradientKey> keys_;  // sorted by time
};

template <>
struct FieldCodec<Gradient> {
  static void Read(const Json& j, Gradient& v, ReadContext& c);
  static Json Write(const Gradient& v, const WriteContext& w);
};

/// A start colour: one colour, or a random blend between two. JSON: a colour, or {"min": colour, "max": colour}.
struct MinMaxColor {
  Color min = Color::white(), max = Color::white();
  bool operator==(const MinMaxColor&) const = default;
};

template <>
struct FieldCodec<MinMaxColor> {
  static void Read(const Json& j, MinMaxColor& v, ReadContext& c);
  static Json Write(const MinMaxColor& v, const WriteContext& w);
};

}  // namespace engine
