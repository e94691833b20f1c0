#include "util/MathfUtil.h"

#include <cmath>
#include <limits>

#include "engine/core/Math.h"

namespace quorvel::scripts::util {

int MathfUtil::RoundToInt(float value) {
  // The engine's rounding converts without a range check; out of range that conversion is undefined,
  // so the answer the processor's own conversion gives (the most negative int) is made explicit here.
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (!(rounded >= static_cast<double>(std::numeric_limits<int>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<int>::max())))
    return std::numeric_limits<int>::min();
  return engine::Mathf::RoundToInt(value);
}

int MathfUtil::GetPositivityIndicator(float value) {
  if (value > 0) return 1;
  if (value < 0) return -1;
  return 0;
}

}  // namespace quorvel::scripts::util
