#pragma once
// Easing curves for tweens. The shapes come from tweeny's easing functions; this only names them
// the way designers write them ("OutQuad") and maps 0..1 progress to 0..1 eased progress.
#include <string>

#include "engine/core/TypeRegistry.h"

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

class Easing {
 public:
  using Function = float (*)(float);
  /// The eased progress for linear progress `t` in 0..1 (0 at 0 and 1 at 1 exactly; Back and
  /// Elastic overshoot in between).
  static float Evaluate(Ease e, float t);
  /// The same as a plain function pointer (what tweens store).
  static Function FunctionOf(Ease e);
  /// "OutQuad" etc.
  static const char* Name(Ease e);
  /// Parses a name as written by Name(); false when unknown.
  static bool FromName(const std::string& name, Ease& out);
};

/// JSON: a name ("OutQuad") or the enum's number.
template <>
struct FieldCodec<Ease> {
  static void Read(const Json& j, Ease& v, ReadContext& c);
  static Json Write(const Ease& v, const WriteContext&) { return Easing::Name(v); }
};

}  // namespace engine
