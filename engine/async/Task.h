#pragma once
// Coroutine tasks for long-running behaviour (a dash, a scene load, a network call, a fade).
//
//   Task CharacterController::HandleOut() {        // calling it starts it; nobody has to await it
//     co_await NextFrame();                         // resumes in the Async stage of the next frame
//     co_await Delay(250, DelayTime::Unscaled);     // 250 ms of real time
//     int n = co_await CountMarks();                // a TaskOf<int>: its result, or its exception
//   }
//
// `Task` is `TaskOf<void>`; `TaskOf<T>` ends with `co_return value;`.
//
// Rules:
//  - Start: a task runs at once, inside the call, up to its first suspension.
//  - Thread: it resumes only on the main thread, in the frame's Async stage (frames, delays, awaited
//    tasks, completion sources), or right after a fixed step for WaitForFixedUpdate. A finished
//    task's awaiters resume in the same Async stage.
//  - Owner: a coroutine whose first parameter is an engine Object - and `this` is that parameter
//    for a member coroutine of a component - is bound to that object. Once the owner is destroyed
//    the task ends at its next suspension: the scheduler destroys its frame (locals' destructors
//    run) without running any more of its code, so it never touches the freed owner. Its awaiters
//    then see OperationCanceledException. Bind any other coroutine with `co_await BindTo(obj);`.
//    Deactivating or disabling the owner does not stop a task.
//  - Cancellation: a co_await given a cancelled token, or any co_await of a task that took a token
//    with `co_await UseCancellation(token);`, throws OperationCanceledException. A task that lets
//    it escape ends Canceled, and nothing is logged.
//  - Failure: any other exception ends the task as Faulted. A task awaiting it receives the
//    exception from its co_await; when no Task handle can observe it any more (fire-and-forget),
//    it is written to the log with Debug::LogError ("exception in task ...: what").
//  - Lambdas: a lambda coroutine's captures live in the closure, which a temporary lambda destroys
//    after the first suspension. Prefer member or free functions taking their data by value.
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/AsyncScheduler.h"
#include "engine/async/CancellationToken.h"
#include "engine/core/Object.h"

namespace engine {

enum class TaskStatus { Running, RanToCompletion, Canceled, Faulted };

template <class T = void>
class TaskOf;
using Task = TaskOf<void>;

namespace detail {

/// What a task's handles, its coroutine and its awaiters share.
struct TaskStateBase {
  TaskStatus status = TaskStatus::Running;
  std::exception_ptr error;
  bool observed = false;  // the exception was handed to someone
  bool reported = false;  // the exception was logged
  int handles = 0;        // TaskOf objects alive
  int producers = 0;      // completion sources alive
  std::string origin;     // " of Type (object)" for the log
  std::vector<std::function<void()>> continuations;

  /// Sets the outcome and queues every continuation (none resumes inline).
  void Finish(TaskStatus s, std::exception_ptr e) noexcept;
  /// Logs a fault nobody can observe any more.
  void ReportIfUnobserved() noexcept;
  std::exception_ptr Observe() {
    observed = true;
    return error;
  }
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

/// The part of every task's promise that the scheduler and the awaitables use.
struct PromiseBase {
  Ref<Object> owner;                 // WasSet() when the task is bound
  CancellationToken token;           // the task's own token (UseCancellation)
  TaskStatus outcome = TaskStatus::Canceled;  // what the coroutine ended with; Canceled if destroyed
  std::exception_ptr error;

  /// The bound owner was destroyed.
  bool OwnerGone() const { return owner.WasSet() && !owner.get(); }
  /// True when a co_await with `t` must not wait (owner gone or a token cancelled).
  bool MustEnd(const CancellationToken& t) const {
    return OwnerGone() || t.IsCancellationRequested() || token.IsCancellationRequested();
  }
  /// Throws OperationCanceledException when `t` or the task's token is cancelled.
  void ThrowIfCanceled(const CancellationToken& t) const {
    if (t.IsCancellationRequested() || token.IsCancellationRequested()) throw OperationCanceledException();
  }
  /// Records the exception escaping the coroutine.
  void Fail(std::exception_ptr e) noexcept;
  /// " of Type (object)" when bound, "" otherwise.
  std::string Origin() const;
};

template <class P>
constexpr void RequireEnginePromise() {
  static_assert(std::is_base_of_v<PromiseBase, P>, "engine awaitables can only be awaited inside an engine TaskOf");
}

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  // The result lives in the shared state, so the frame can go now; the promise's destructor
  // publishes the outcome.
  void await_suspend(std::coroutine_handle<> h) noexcept { h.destroy(); }
  void await_resume() const noexcept {}
};

template <class T>
struct Promise;

// A lambda's closure type is still incomplete inside its own body; such a first parameter simply
// binds nothing.
template <class T>
concept CompleteType = requires { sizeof(T); };
template <class T>
concept EngineObject = CompleteType<T> && std::derived_from<T, Object>;

template <class T>
struct PromiseResult {
  template <class U = T>
  void return_value(U&& v) {
    auto& self = static_cast<Promise<T>&>(*this);
    self.state->value.emplace(std::forward<U>(v));
    self.outcome = TaskStatus::RanToCompletion;
  }
};
template <>
struct PromiseResult<void> {
  void return_void();
};

template <class T>
struct Promise : PromiseBase, PromiseResult<T> {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

  Promise() = default;
  /// Member coroutines of objects (and coroutines whose first parameter is an object) are bound to it.
  template <class Self, class... Args>
    requires EngineObject<std::remove_cvref_t<Self>>
  explicit Promise(Self& self, Args&...) {
    owner = Ref<Object>(const_cast<Object*>(static_cast<const Object*>(&self)));
  }
  ~Promise() { state->Finish(outcome, error); }

  TaskOf<T> get_return_object();
  std::suspend_never initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept {
    Fail(std::current_exception());
    if (outcome == TaskStatus::Faulted) {
      try {
        state->origin = Origin();
      } catch (...) {
      }
    }
  }
};

inline void PromiseResult<void>::return_void() {
  static_cast<Promise<void>&>(*this).outcome = TaskStatus::RanToCompletion;
}

template <class T>
struct TaskAwaiter;

}  // namespace detail

/// Handle to a running or finished task; copies share it. A default-constructed Task is finished.
template <class T>
class TaskOf {
 public:
  using promise_type = detail::Promise<T>;
  using value_type = T;

  TaskOf() = default;
  TaskOf(const TaskOf& o) : state_(o.state_) { Acquire(); }
  TaskOf(TaskOf&& o) noexcept : state_(std::move(o.state_)) {}
  TaskOf& operator=(const TaskOf& o) {
    if (this != &o) {
      Release();
      state_ = o.state_;
      Acquire();
    }
    return *this;
  }
  TaskOf& operator=(TaskOf&& o) noexcept {
    if (this != &o) {
      Release();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  ~TaskOf() { Release(); }

  /// Finished in any way (result, cancellation or failure).
  bool IsCompleted() const { return status() != TaskStatus::Running; }
  bool IsCompletedSuccessfully() const { return status() == TaskStatus::RanToCompletion; }
  bool IsCanceled() const { return status() == TaskStatus::Canceled; }
  bool IsFaulted() const { return status() == TaskStatus::Faulted; }
  TaskStatus status() const { return state_ ? state_->status : TaskStatus::RanToCompletion; }
  /// The failure (null unless faulted); reading it counts as handling it (nothing gets logged).
  std::exception_ptr Exception() const { return state_ ? state_->Observe() : nullptr; }
  /// The result of a finished task; rethrows its failure, throws OperationCanceledException when
  /// cancelled and std::logic_error while it still runs.
  std::add_lvalue_reference_t<const T> Result() const
    requires(!std::is_void_v<T>)
  {
    CheckFinished();
    if (!state_->value) throw std::logic_error("task has no result");
    return *state_->value;
  }
  /// Says "started on purpose and not awaited"; does nothing else.
  void Forget() const {}

  /// A finished task with this result.
  template <class U>
  static TaskOf FromResult(U&& v)
    requires(!std::is_void_v<T>)
  {
    TaskOf t(std::make_shared<detail::TaskState<T>>());
    t.state_->value.emplace(std::forward<U>(v));
    t.state_->Finish(TaskStatus::RanToCompletion, nullptr);
    return t;
  }
  /// A finished task (TaskOf<void>).
  static TaskOf CompletedTask()
    requires std::is_void_v<T>
  {
    return TaskOf();
  }
  /// A finished, cancelled task.
  static TaskOf Canceled() {
    TaskOf t(std::make_shared<detail::TaskState<T>>());
    t.state_->Finish(TaskStatus::Canceled, nullptr);
    return t;
  }
  /// A finished, failed task.
  static TaskOf FromException(std::exception_ptr e) {
    TaskOf t(std::make_shared<detail::TaskState<T>>());
    t.state_->Finish(TaskStatus::Faulted, std::move(e));
    return t;
  }

  detail::TaskAwaiter<T> operator co_await() const;

  /// The shared state (WhenAny, completion sources).
  const std::shared_ptr<detail::TaskState<T>>& state() const { return state_; }
  explicit TaskOf(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) { Acquire(); }

 private:
  void Acquire() {
    if (state_) ++state_->handles;
  }
  void Release() {
    if (!state_) return;
    if (--state_->handles == 0) state_->ReportIfUnobserved();
    state_.reset();
  }
  void CheckFinished() const {
    if (!state_) return;
    switch (state_->status) {
      case TaskStatus::Running: throw std::logic_error("task is still running");
      case TaskStatus::Canceled: throw OperationCanceledException();
      case TaskStatus::Faulted: std::rethrow_exception(state_->Observe());
      case TaskStatus::RanToCompletion: break;
    }
  }
  template <class U>
  friend struct detail::TaskAwaiter;

  std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {

template <class T>
TaskOf<T> Promise<T>::get_return_object() {
  return TaskOf<T>(state);
}

/// `co_await task`: waits for it, then answers its result or rethrows its failure.
template <class T>
struct TaskAwaiter {
  TaskOf<T> task;
  PromiseBase* promise = nullptr;

  bool await_ready() const noexcept { return task.IsCompleted(); }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    RequireEnginePromise<P>();
    promise = &h.promise();
    if (promise->OwnerGone()) {
      AsyncScheduler::PostReady(h, promise);
      return true;
    }
    PromiseBase* p = promise;
    task.state_->continuations.push_back([h, p] { AsyncScheduler::PostReady(h, p); });
    return true;
  }
  T await_resume() {
    if (promise) promise->ThrowIfCanceled({});
    task.CheckFinished();
    if constexpr (!std::is_void_v<T>) {
      if (!task.state_ || !task.state_->value) throw std::logic_error("task has no result");
      return *task.state_->value;
    }
  }
};

}  // namespace detail

template <class T>
detail::TaskAwaiter<T> TaskOf<T>::operator co_await() const {
  return detail::TaskAwaiter<T>{*this};
}

}  // namespace engine
