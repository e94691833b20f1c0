#pragma once
// Keyframed curve with in and out tangents (cubic Hermite between keys), as designers author them.
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  /// Value at `t`; before the first key the first value, after the last the last value.
  float Evaluate(float t) const;
  void AddKey(Keyframe k);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

/// JSON: [[time, value, inTangent, outTangent], ...] or {"keys": [...]}; a bare number is a constant.
template <>
struct FieldCodec<AnimationCurve> {
  static void Read(const Json& j, AnimationCurve& v, ReadContext& c);
  static Json Write(const AnimationCurve& v, const WriteContext&);
};

}  // namespace engine
