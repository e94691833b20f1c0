#include "util/RandomUtil.h"

#include "engine/core/Random.h"

namespace util {

engine::Vector3 RandomUtil::NormalizedOnPlane() {
  const float x = engine::Random::Range(-0.5f, 0.5f);
  const float z = engine::Random::Range(-0.5f, 0.5f);
  // Vector3::normalized answers zero at or below the same length.
  return engine::Vector3{x, 0, z}.normalized();
}

}  // namespace util
