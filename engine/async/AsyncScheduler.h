#pragma once
// Where suspended tasks wait and when they resume. Everything here runs on the main thread:
//  - Stage::Async (after Update): frame waits, delays, WaitUntil polls, finished tasks' awaiters,
//    completion sources' awaiters, work posted from other threads, then due Invoke calls;
//  - Stage::Physics, after the physics step (order 1000000): WaitForFixedUpdate.
// The stage callbacks are installed on first use (and by RegisterAsyncTypes), so nothing has to be
// set up before the first task runs.
#include <coroutine>
#include <cstddef>
#include <functional>

#include "engine/async/CancellationToken.h"

namespace engine {

namespace detail {
struct PromiseBase;
}

class AsyncScheduler {
 public:
  /// Installs the Async and Physics stage callbacks once; later calls do nothing.
  static void Install();
  /// Destroys every suspended task (their locals' destructors run, their code does not) and every
  /// pending Invoke and posted job, and installs the stage callbacks. Tests call it so each starts clean.
  static void ResetForTests();
  /// Runs `fn` on the main thread at the start of the next Async stage. The one call here that any
  /// thread may make (worker threads hand results back through it). It does not install the stage
  /// callbacks itself (that is main-thread work): RegisterAsyncTypes at start-up does.
  static void PostToMainThread(std::function<void()> fn);
  /// Tasks waiting on frames, delays, predicates, fixed steps or queued for resumption.
  static size_t waitingCount();
  /// True while the Async stage is resuming tasks.
  static bool inAsyncStage();

  // ---- called by the awaitables (engine/async internals) ----
  enum class WaitKind { Frame, ScaledTime, UnscaledTime, Until, FixedStep };
  /// Parks `h` until the wait is over; `due` is seconds on the matching clock, `frame` a frame count.
  static void Park(std::coroutine_handle<> h, detail::PromiseBase* p, WaitKind kind, double due,
                   const CancellationToken& token, std::function<bool()> until = {});
  /// Resumes `h` in the current or next Async stage (destroys it instead when its owner is gone).
  static void PostReady(std::coroutine_handle<> h, detail::PromiseBase* p);

  /// The stage work; installed as callbacks, public so that tools can drive the scheduler.
  static void RunAsyncStage();
  static void RunFixedStage();
};

}  // namespace engine
