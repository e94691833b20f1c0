#pragma once
// A value that is either a constant or a random pick between two constants (both ends included).
// JSON: a number, or [min, max].
#include <random>

#include "engine/core/TypeRegistry.h"

namespace engine {

struct MinMaxCurve {
  float min = 0, max = 0;
  MinMaxCurve() = default;
  MinMaxCurve(float constant) : min(constant), max(constant) {}  // NOLINT: a plain number is a constant
  MinMaxCurve(float lo, float hi) : min(lo), max(hi) {}
  bool isRange() const { return min != max; }
  float constant() const { return min; }
  /// A value from the range, drawn from `rng`.
  float Evaluate(std::mt19937& rng) const {
    if (!isRange()) return min;
    return min + (max - min) * std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
  }
  bool operator==(const MinMaxCurve&) const = default;
};

template <>
struct FieldCodec<MinMaxCurve> {
  static void Read(const Json& j, MinMaxCurve& v, ReadContext& c) {
    if (j.is_number()) {
      v = MinMaxCurve(j.get<float>());
      return;
    }
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) c.Fail("expected a number or [min, max]");
    v = MinMaxCurve(j[0].get<float>(), j[1].get<float>());
  }
  static Json Write(const MinMaxCurve& v, const WriteContext&) {
    return v.isRange() ? Json::array({JsonFloat(v.min), JsonFloat(v.max)}) : Json(JsonFloat(v.min));
  }
};

}  // namespace engine
