#pragma once
// Owns every tween: pooled storage, the per-frame update in Stage::Animate (installed on first use
// and by RegisterTweenTypes), killing by target or all at once.
//
// Updates are cheap per tween (no allocation, one call of the setter); tweens started or killed by
// callbacks during an update are handled after it, so any callback may do either.
#include <cstddef>
#include <functional>

namespace engine {

class Object;
class Tween;

class TweenManager {
 public:
  /// A blank tween of `duration` seconds bound to `target` (Tween::To and DelayedCall build on it).
  static Tween* Create(Object* target, float duration);
  /// See Tween::DelayedCall.
  static Tween* DelayedCall(float seconds, std::function<void()> callback, bool unscaledTime = false);
  /// Ends every tween of `target`; with `complete` each first jumps to its end and runs OnComplete.
  /// Answers how many ended.
  static int Kill(const Object* target, bool complete = false);
  /// Ends every tween, timer tweens (pending DelayedCalls) included. Tweens that the completion
  /// callbacks start survive.
  static int KillAll(bool complete = false);
  /// Whether `target` has a tween that has not ended (paused or waiting for its delay count).
  static bool IsTweening(const Object* target);
  /// Tweens that have not ended.
  static int activeCount();

  /// Advances every tween: scaled ones by `scaledDelta`, unscaled ones by `unscaledDelta`.
  /// The Animate stage calls it with Time::deltaTime and Time::unscaledDeltaTime.
  static void Update(float scaledDelta, float unscaledDelta);
  /// Installs the Animate stage callback once.
  static void Install();
  /// Drops every tween without callbacks (tests).
  static void ResetForTests();

 private:
  friend class Tween;
  /// A tween ended; its storage is reused once no update or callback is running.
  static void NoteEnded();
  /// Recycles ended tweens unless an update or callback is running.
  static void Compact();
  /// Brackets callbacks so that nothing is recycled under them.
  static void EnterCallback();
  static void LeaveCallback();
};

}  // namespace engine
