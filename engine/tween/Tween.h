#pragma once
// One running tween: a value driven from its current value to an end value over a duration, or a
// timer that only waits (DelayedCall). Tweens are owned and pooled by TweenManager.
//
//   Tween::To(sprite, [sprite] { return sprite->color; }, [sprite](Color c) { sprite->color = c; },
//             Color(0, 0, 0, 0), 0.1f)
//       ->SetEase(Ease::OutQuad)->SetLoops(3, LoopType::Yoyo)->SetDelay(0.2f)
//       ->OnComplete([obj = Ref<GameObject>(go)] { if (obj) Destroy(obj.get()); });
//   Tween::DelayedCall(2.0f, [] { ... });          // a timer tween: waits, then calls
//
// Adding a convenience form for your own component is one function on top of Tween::To:
//   inline Tween* DOFade(SpriteRenderer* s, float alpha, float seconds) {
//     return Tween::To(s, [s] { return s->color.a; }, [s](float a) { s->color.a = a; }, alpha, seconds);
//   }
// The getter and setter may capture the target raw: they only run while the target is alive.
//
// Semantics:
//  - Values: float, Vector2, Vector3, Vector4, Color (component-wise) and Quaternion (slerp, the
//    short way). Other types: specialise TweenValue<T> below.
//  - The start value is read with the getter when the tween starts (after its delay), unless
//    From() gave one.
//  - Time: scaled (Time::deltaTime) unless SetUpdate(true); updated in Stage::Animate. A tween made
//    during a frame starts counting with the next frame, like Delay and Invoke.
//  - Target: a tween whose target is destroyed ends silently (no setter, no callbacks).
//  - Loops: SetLoops(n) plays n times (-1: forever); Yoyo plays every other loop backwards. The
//    delay is waited once, before the first loop.
//  - Default ease: Ease::OutQuad.
//  - A Tween* stays valid until the tween ends (completes or is killed), after which its storage is
//    reused: set it up right away, or keep a TweenHandle to refer to it later.
//  - Callbacks may start and kill tweens (this one included) freely.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

/// How a tweened type maps to up to four floats. `rotation` types blend with Quaternion::Slerp.
template <class T>
struct TweenValue;

template <>
struct TweenValue<float> {
  static constexpr int size = 1;
  static constexpr bool rotation = false;
  static void Pack(float v, float* o) { o[0] = v; }
  static float Unpack(const float* i) { return i[0]; }
};
template <>
struct TweenValue<Vector2> {
  static constexpr int size = 2;
  static constexpr bool rotation = false;
  static void Pack(Vector2 v, float* o) { o[0] = v.x, o[1] = v.y; }
  static Vector2 Unpack(const float* i) { return {i[0], i[1]}; }
};
template <>
struct TweenValue<Vector3> {
  static constexpr int size = 3;
  static constexpr bool rotation = false;
  static void Pack(Vector3 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
  static Vector3 Unpack(const float* i) { return {i[0], i[1], i[2]}; }
};
template <>
struct TweenValue<Vector4> {
  static constexpr int size = 4;
  static constexpr bool rotation = false;
  static void Pack(Vector4 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = v.w; }
  static Vector4 Unpack(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};
template <>
struct TweenValue<Color> {
  static constexpr int size = 4;
  static constexpr bool rotation = false;
  static void Pack(Color v, float* o) { o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a; }
  static Color Unpack(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};
template <>
struct TweenValue<Quaternion> {
  static constexpr int size = 4;
  static constexpr bool rotation = true;
  static void Pack(Quaternion v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = v.w; }
  static Quaternion Unpack(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};

class Tween {
 public:
  // ---- starting (forwarded to TweenManager) ----
  /// Tweens the value read by `getter` and written by `setter` to `endValue` over `duration`
  /// seconds. `target` (may be null) is what Kill(target) and IsTweening(target) match, and its
  /// destruction ends the tween.
  template <class Getter, class Setter>
  static Tween* To(Object* target, Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> endValue,
                   float duration);
  /// A timer tween: waits `seconds` (scaled unless `unscaledTime`), then calls `callback`.
  static Tween* DelayedCall(float seconds, std::function<void()> callback, bool unscaledTime = false);

  // ---- settings; each answers this tween for chaining ----
  Tween* SetEase(Ease ease);
  /// Eases with a designer curve over 0..1 instead (evaluated at the linear progress).
  Tween* SetEase(const AnimationCurve& curve);
  /// `loops` plays (-1 forever, 0 counts as 1); Yoyo plays every other one backwards.
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Seconds to wait before starting (on the tween's own clock).
  Tween* SetDelay(float seconds);
  /// true: count unscaled time, so the tween runs while Time::timeScale is 0.
  Tween* SetUpdate(bool unscaledTime);
  /// Replaces the target (see To).
  Tween* SetTarget(Object* target);
  /// Starts from `value` instead of the getter's value (applied when the tween starts).
  template <class T>
  Tween* From(const T& value);
  /// Called once when the tween finishes on its own or by Complete / Kill(complete = true).
  Tween* OnComplete(std::function<void()> fn);
  /// Called after every update that wrote a value.
  Tween* OnUpdate(std::function<void()> fn);

  // ---- control ----
  /// Ends the tween; with `complete` it first jumps to its end and runs OnComplete.
  void Kill(bool complete = false);
  /// Jumps to the end value and finishes (OnComplete runs).
  void Complete() { Kill(true); }
  void Pause() { playing_ = false; }
  void Play() { playing_ = true; }
  bool IsPlaying() const { return playing_ && !killed_; }
  /// False once the tween has ended.
  bool IsActive() const { return !killed_; }

  // ---- state ----
  float duration() const { return duration_; }
  /// Seconds played in the current loop.
  float elapsed() const { return static_cast<float>(position_); }
  int completedLoops() const { return completedLoops_; }
  int loops() const { return loops_; }
  Ease ease() const { return ease_; }
  bool isUnscaled() const { return unscaled_; }
  /// The target, or null when none or destroyed.
  Object* target() const { return target_.get(); }
  uint32_t serial() const { return serial_; }

 private:
  friend class TweenManager;
  Tween() = default;
  void Recycle();
  /// One update; false when the tween ended.
  void Advance(float dt);
  void Begin();
  void ApplyAt(float eased);
  void ApplyEnd();
  void Finish(bool runCallbacks);
  float EaseAt(float t) const;
  bool TargetGone() const { return target_.WasSet() && !target_.get(); }

  // value
  int size_ = 0;          // floats in the value (0: a timer)
  bool rotation_ = false;
  bool fromSet_ = false;
  float from_[4] = {0, 0, 0, 0};
  float to_[4] = {0, 0, 0, 0};
  std::function<void(float*)> get_;
  std::function<void(const float*)> set_;
  Ref<Object> target_;
  // timing
  float duration_ = 0;
  float delayLeft_ = 0;
  double position_ = 0;  // seconds into the current loop
  int loops_ = 1;
  int completedLoops_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  Easing::Function easeFn_ = nullptr;
  std::shared_ptr<AnimationCurve> curve_;
  bool unscaled_ = false;
  bool playing_ = true;
  bool started_ = false;
  bool killed_ = false;
  int createdFrame_ = 0;
  uint32_t serial_ = 0;
  std::function<void()> onComplete_;
  std::function<void()> onUpdate_;
};

}  // namespace engine

#include "engine/tween/TweenManager.h"

namespace engine {

template <class Getter, class Setter>
Tween* Tween::To(Object* target, Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> endValue,
                 float duration) {
  using T = std::decay_t<std::invoke_result_t<Getter&>>;
  using V = TweenValue<T>;
  Tween* t = TweenManager::Create(target, duration);
  t->size_ = V::size;
  t->rotation_ = V::rotation;
  V::Pack(endValue, t->to_);
  t->get_ = [g = std::move(getter)](float* out) mutable { V::Pack(g(), out); };
  t->set_ = [s = std::move(setter)](const float* in) mutable { s(V::Unpack(in)); };
  return t;
}

template <class T>
Tween* Tween::From(const T& value) {
  using V = TweenValue<std::decay_t<T>>;
  if (V::size != size_ || V::rotation != rotation_) {
    Debug::LogError("Tween::From: the start value's type differs from the tweened value's");
    return this;
  }
  V::Pack(value, from_);
  fromSet_ = true;
  return this;
}

}  // namespace engine
