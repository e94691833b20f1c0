#pragma once
// Seeded randomness for gameplay. A seed plus an input script replays a run exactly.
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

struct Random {
  static void InitState(uint64_t seed) { engine().seed(seed); }
  /// Float in [min, max], both ends included.
  static float Range(float min, float max) {
    if (max < min) std::swap(min, max);
    float u = static_cast<float>(engine()() >> 40) / static_cast<float>((1u << 24) - 1);  // 24 bits, 0..1 inclusive
    return min + (max - min) * u;
  }
  /// Int in [min, max), max excluded; answers min when max <= min.
  static int Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(engine()() % span));
  }
  /// Float in [0, 1].
  static float value() { return Range(0.0f, 1.0f); }
  /// A uniformly distributed point inside the unit circle.
  static Vector2 insideUnitCircle() {
    float a = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
  }
  static Vector2 onUnitCircle() {
    float a = Range(0.0f, 2.0f * Mathf::PI);
    return {std::cos(a), std::sin(a)};
  }
  static std::mt19937_64& engine() {
    static std::mt19937_64 e(12345);
    return e;
  }
};

}  // namespace engine
