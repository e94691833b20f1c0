#pragma once
// The enabled components of one kind, in the order they were enabled, for the per-frame passes that
// would otherwise search the scene (animators, directors, follow cameras, canvases, listeners): each
// member adds itself in OnEnable and leaves in OnDisable; members destroyed meanwhile read as null.
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class EnabledList {
 public:
  /// Adds `c` once (a second Add of a member does nothing).
  void Add(T* c) {
    for (const Ref<T>& r : items_)
      if (r.get() == c) return;
    items_.emplace_back(c);
  }
  /// Drops `c`, and any member already destroyed.
  void Remove(const T* c) {
    std::erase_if(items_, [c](const Ref<T>& r) { return !r || r.get() == c; });
  }
  /// The members now, destroyed ones dropped. Walk a copy (Snapshot) when the walk may enable or disable.
  const std::vector<Ref<T>>& Live() {
    std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    return items_;
  }
  /// A copy to walk: a pass may enable or disable members as it goes.
  std::vector<Ref<T>> Snapshot() const { return items_; }

 private:
  std::vector<Ref<T>> items_;
};

}  // namespace engine
