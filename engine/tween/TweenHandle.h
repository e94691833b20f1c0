#pragma once
// A Tween* that may be kept across frames: it reads null once the tween has ended, even after the
// manager reused the tween's storage for another one.
#include <cstdint>

#include "engine/tween/Tween.h"

namespace engine {

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween* t) : tween_(t), serial_(t ? t->serial() : 0) {}  // NOLINT: made from the Tween* the API answers

  /// The tween while it runs, else null.
  Tween* get() const { return tween_ && tween_->serial() == serial_ && tween_->IsActive() ? tween_ : nullptr; }
  Tween* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// Kills the tween if it still runs (see Tween::Kill).
  void Kill(bool complete = false) {
    if (Tween* t = get()) t->Kill(complete);
    tween_ = nullptr;
  }

 private:
  Tween* tween_ = nullptr;
  uint32_t serial_ = 0;
};

}  // namespace engine
