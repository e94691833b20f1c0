/*
 * Carries one tween from its settings to its end. Advance waits out the delay, has Begin read the
 * start value, moves the clock and writes the eased value; Finish marks the end and tells the
 * manager. Values pass as up to four floats through the type-erased getter and setter, and a size
 * of 0 means a timer that writes nothing. killed_ is the one end marker, and the storage is
 * recycled separately by TweenManager.
 */
#include "engine/tween/Tween.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
// Float clocks: a loop of 1 s played as 60 frames of 1/60 s must end on the 60th frame.
constexpr double kTimeSlack = 1e-5;

// Exceptions stop here, so a throwing OnComplete still lets Finish lower the manager's busy count
// and report the end.
void RunCallback(const std::function<void()>& fn, const char* which) {
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("exception in a tween's {} callback: {}", which, e.what()));
  } catch (...) {
    Debug::LogError(fmt::format("exception in a tween's {} callback", which));
  }
}
}  // namespace

Tween* Tween::DelayedCall(float seconds, std::function<void()> callback, bool unscaledTime) {
  return TweenManager::DelayedCall(seconds, std::move(callback), unscaledTime);
}

Tween* Tween::SetEase(Ease ease) {
  ease_ = ease;
  easeFn_ = Easing::FunctionOf(ease);
  // EaseAt prefers a curve to easeFn_, so an earlier curve has to go for the named ease to take
  // effect.
  curve_.reset();
  return this;
}

Tween* Tween::SetEase(const AnimationCurve& curve) {
  curve_ = std::make_shared<AnimationCurve>(curve);
  return this;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return this;
}

Tween* Tween::SetDelay(float seconds) {
  // Once the tween has started, a new delay is ignored.
  if (!started_) delayLeft_ = seconds > 0 ? seconds : 0.0f;
  return this;
}

Tween* Tween::SetUpdate(bool unscaledTime) {
  unscaled_ = unscaledTime;
  return this;
}

Tween* Tween::SetTarget(Object* target) {
  target_ = Ref<Object>(target);
  return this;
}

Tween* Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return this;
}

Tween* Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return this;
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  // Completing would call the setter on a destroyed target, so such a tween ends without it and
  // without OnComplete.
  if (!complete || TargetGone()) {
    Finish(false);
    return;
  }
  TweenManager::EnterCallback();
  try {
    // A tween completed during its delay has no start value yet, and an even yoyo needs one to
    // return to.
    if (!started_) Begin();
    ApplyEnd();
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("exception in a tween: {}; the tween ends", e.what()));
  } catch (...) {
    Debug::LogError("exception in a tween; the tween ends");
  }
  TweenManager::LeaveCallback();
  Finish(true);
}

float Tween::EaseAt(float t) const { return curve_ ? curve_->Evaluate(t) : easeFn_(t); }

void Tween::Begin() {
  started_ = true;
  if (!fromSet_ && size_ > 0 && get_) get_(from_);
}

void Tween::ApplyAt(float eased) {
  if (size_ == 0) return;
  float out[4];
  if (rotation_) {
    Quaternion q = Quaternion::Slerp({from_[0], from_[1], from_[2], from_[3]}, {to_[0], to_[1], to_[2], to_[3]}, eased);
    out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
  } else {
    for (int i = 0; i < size_; ++i) out[i] = from_[i] + (to_[i] - from_[i]) * eased;
  }
  set_(out);
}

void Tween::ApplyEnd() {
  if (size_ == 0) return;
  // An even number of yoyo plays ends where it began.
  const bool backAtStart = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
  // A tween set to loop forever has loops_ at -1, so completing it by hand lands on the end value,
  // yoyo or not.
  set_(backAtStart ? from_ : to_);
}

void Tween::Advance(float dt) {
  if (!playing_) return;
  if (TargetGone()) {
    Finish(false);
    return;
  }
  if (delayLeft_ > 0) {
    // With 0.01 s of delay left and a 0.016 s frame, this reaches -0.006, and the tween plays
    // 0.006 s in the same frame.
    delayLeft_ -= dt;
    if (delayLeft_ > kTimeSlack) return;
    dt = delayLeft_ < 0 ? -delayLeft_ : 0.0f;  // what is left of this frame after the delay
    delayLeft_ = 0;
  }
  if (!started_) Begin();
  // Handled apart because the loop below would never exit for an endless tween of zero length, and
  // the progress would divide by zero. Such a tween finishes at once, whatever its loop count.
  if (duration_ <= 0) {
    ApplyEnd();
    if (onUpdate_) RunCallback(onUpdate_, "OnUpdate");
    Finish(true);
    return;
  }
  position_ += dt;
  // One long frame may finish several loops: 2.5 s on a fresh 1 s tween with three loops completes
  // two and leaves 0.5 s in the third.
  while (position_ + kTimeSlack >= duration_) {
    ++completedLoops_;
    if (loops_ >= 0 && completedLoops_ >= loops_) {
      ApplyEnd();
      if (onUpdate_) RunCallback(onUpdate_, "OnUpdate");
      Finish(true);
      return;
    }
    position_ -= duration_;
    // The slack can end a loop slightly early, which would leave a tiny negative position.
    if (position_ < 0) position_ = 0;
  }
  float p = static_cast<float>(position_ / duration_);
  // Flipping the progress before easing makes the way back retrace the same curve: 0.25 is eased
  // as 0.75.
  if (loopType_ == LoopType::Yoyo && (completedLoops_ & 1)) p = 1.0f - p;
  ApplyAt(EaseAt(p));
  if (onUpdate_) RunCallback(onUpdate_, "OnUpdate");
}

void Tween::Finish(bool runCallbacks) {
  if (killed_) return;
  // Set before the callback, so a Kill from inside it returns at once and OnComplete cannot run
  // twice.
  killed_ = true;
  if (runCallbacks && onComplete_) {
    // Moved out first: the callback may start tweens that reuse nothing of this one, or kill this one.
    std::function<void()> fn = std::move(onComplete_);
    onComplete_ = nullptr;
    TweenManager::EnterCallback();
    RunCallback(fn, "OnComplete");
    TweenManager::LeaveCallback();
  }
  TweenManager::NoteEnded();
}

void Tween::Recycle() {
  size_ = 0;
  rotation_ = false;
  fromSet_ = false;
  get_ = nullptr;
  set_ = nullptr;
  target_.reset();
  duration_ = 0;
  delayLeft_ = 0;
  position_ = 0;
  loops_ = 1;
  completedLoops_ = 0;
  loopType_ = LoopType::Restart;
  curve_.reset();
  unscaled_ = false;
  playing_ = true;
  started_ = false;
  killed_ = true;
  // Handles holding the old number now read null, even after this storage serves another tween.
  ++serial_;
  onComplete_ = nullptr;
  onUpdate_ = nullptr;
}

}  // namespace engine
