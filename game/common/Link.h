#pragma once
// The one way between the level run and the rest of the game: a component that provides one of the
// small interfaces of common/ (the level run, the goal tracker, the settings, the online services...)
// registers itself for as long as it lives, and callers ask for it here:
//
//   if (auto* run = common::Link<common::ILevelRun>::Get()) run->EnemyDestroy();
//
// In a scene without the provider (the arena, a menu, a test yard) Get() answers null and the
// caller skips the call or reads its neutral value. A provider that belongs to a scene object is
// registered with that object as its owner: once the object is destroyed (a scene change) the link
// reads as absent even before the provider unregisters, so nothing can dangle.
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace common {

namespace detail {
/// The clear functions of every link type registered so far.
inline std::vector<void (*)()>& LinkResetters() {
  static std::vector<void (*)()> resetters;
  return resetters;
}
}  // namespace detail

template <class T>
class Link {
 public:
  /// The registered provider of T, or null when there is none or its owner has been destroyed.
  static T* Get() {
    if (ownerLife_ && !ownerLife_->object) return nullptr;
    return impl_;
  }
  /// Makes `impl` the provider of T, in place of any earlier one. With an `owner` the link lives no
  /// longer than that object; without one it lasts until Unregister (or ResetLinks).
  static void Register(T* impl, const engine::Object* owner = nullptr) {
    if (!resetterAdded_) {
      detail::LinkResetters().push_back(&Clear);
      resetterAdded_ = true;
    }
    impl_ = impl;
    ownerLife_ = owner ? owner->LifeCell() : nullptr;
  }
  /// Drops the link when `impl` is still its provider (another one may have taken over since).
  static void Unregister(const T* impl) {
    if (impl_ == impl) Clear();
  }

 private:
  static void Clear() {
    impl_ = nullptr;
    ownerLife_.reset();
  }

  static inline T* impl_ = nullptr;
  static inline std::shared_ptr<engine::detail::Life> ownerLife_;
  static inline bool resetterAdded_ = false;
};

/// Drops every registered link (tests start from a scene-less game).
inline void ResetLinks() {
  for (void (*clear)() : detail::LinkResetters()) clear();
}

}  // namespace common
