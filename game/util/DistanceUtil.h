#pragma once
// Nearest-object lookups.
#include <vector>

#include "engine/core/Transform.h"

namespace util {

class DistanceUtil {
 public:
  /// The component whose object's position is closest to `from`'s; the first of equals; null for an
  /// empty list (null entries are skipped).
  template <class T>
  static T* FindNearest(const engine::Transform* from, const std::vector<T*>& list) {
    T* best = nullptr;
    float bestSqr = 0;
    const engine::Vector3 here = from->position();
    for (T* c : list) {
      if (!c) continue;
      const float d = (c->transform()->position() - here).sqrMagnitude();
      if (!best || d < bestSqr) {
        best = c;
        bestSqr = d;
      }
    }
    return best;
  }
};

}  // namespace util
