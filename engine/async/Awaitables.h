#pragma once
// What a task can wait for. Each is used as `co_await X(...)` inside a TaskOf coroutine.
//
//   co_await NextFrame();                              // next frame's Async stage
//   co_await Delay(200);                               // 200 ms of scaled time (timeScale 0 holds it)
//   co_await Delay(200, DelayTime::Unscaled, token);   // real time; ends early on cancellation
//   co_await WaitForFixedUpdate();                     // right after the next physics step
//   co_await WaitUntil([&] { return op->isDone(); });  // polled each Async stage
//   co_await BindTo(owner);                            // from here on, owner's destruction ends the task
//   co_await UseCancellation(token);                   // every later co_await honours `token`
//
// Times count from the moment of the co_await on the engine clocks (Time::time, Time::unscaledTime),
// so a wait started during frame N does not count frame N's delta.
#include <coroutine>
#include <functional>

#include "engine/async/AsyncScheduler.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/core/Time.h"

namespace engine {

/// Which clock a delay counts: scaled (Time::deltaTime; stops at timeScale 0) or unscaled (real time).
enum class DelayTime { Scaled, Unscaled };

namespace detail {

/// One wait on the scheduler.
struct ParkAwaiter {
  AsyncScheduler::WaitKind kind;
  double due = 0;  // seconds on the kind's clock, or the frame count to pass
  CancellationToken token;
  std::function<bool()> until;
  PromiseBase* promise = nullptr;

  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    RequireEnginePromise<P>();
    promise = &h.promise();
    if (promise->OwnerGone()) {  // destroyed at the next Async stage without running on
      AsyncScheduler::PostReady(h, promise);
      return true;
    }
    if (promise->MustEnd(token)) return false;  // await_resume throws
    if (kind == AsyncScheduler::WaitKind::Until && until && until()) return false;
    AsyncScheduler::Park(h, promise, kind, due, token, std::move(until));
    return true;
  }
  void await_resume() const { promise->ThrowIfCanceled(token); }
};

/// Changes the running task's binding without suspending.
struct ConfigureAwaiter {
  Ref<Object> owner;
  CancellationToken token;
  bool setOwner = false;

  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) noexcept {
    RequireEnginePromise<P>();
    if (setOwner) h.promise().owner = owner;
    else h.promise().token = token;
    return false;
  }
  void await_resume() const noexcept {}
};

}  // namespace detail

/// Resumes in the Async stage of the next frame.
inline detail::ParkAwaiter NextFrame(CancellationToken token = {}) {
  return {AsyncScheduler::WaitKind::Frame, static_cast<double>(Time::frameCount), std::move(token), {}};
}

/// Resumes once `milliseconds` have passed on the chosen clock (in the first Async stage after).
inline detail::ParkAwaiter Delay(long milliseconds, DelayTime time = DelayTime::Scaled, CancellationToken token = {}) {
  double seconds = milliseconds > 0 ? static_cast<double>(milliseconds) / 1000.0 : 0.0;
  if (time == DelayTime::Scaled)
    return {AsyncScheduler::WaitKind::ScaledTime, static_cast<double>(Time::time) + seconds, std::move(token), {}};
  return {AsyncScheduler::WaitKind::UnscaledTime, static_cast<double>(Time::unscaledTime) + seconds, std::move(token), {}};
}

/// Delay in seconds.
inline detail::ParkAwaiter DelaySeconds(float seconds, DelayTime time = DelayTime::Scaled, CancellationToken token = {}) {
  double s = seconds > 0 ? static_cast<double>(seconds) : 0.0;
  if (time == DelayTime::Scaled)
    return {AsyncScheduler::WaitKind::ScaledTime, static_cast<double>(Time::time) + s, std::move(token), {}};
  return {AsyncScheduler::WaitKind::UnscaledTime, static_cast<double>(Time::unscaledTime) + s, std::move(token), {}};
}

/// Resumes right after the next fixed step's physics (never while timeScale is 0).
inline detail::ParkAwaiter WaitForFixedUpdate(CancellationToken token = {}) {
  return {AsyncScheduler::WaitKind::FixedStep, 0.0, std::move(token), {}};
}

/// Goes on at once when `condition` holds, else in the first Async stage in which it holds.
inline detail::ParkAwaiter WaitUntil(std::function<bool()> condition, CancellationToken token = {}) {
  return {AsyncScheduler::WaitKind::Until, 0.0, std::move(token), std::move(condition)};
}

/// Binds the running task to `owner`: its destruction ends the task at the next suspension.
inline detail::ConfigureAwaiter BindTo(Object* owner) { return {Ref<Object>(owner), {}, true}; }

/// Gives the running task a token that every later co_await honours.
inline detail::ConfigureAwaiter UseCancellation(CancellationToken token) { return {{}, std::move(token), false}; }

}  // namespace engine
