#pragma once
// A task finished from outside a coroutine: an SDK callback, a network reply, a button press.
//
//   TaskCompletionSource<Profile> tcs;
//   sdk.FetchProfile([tcs](bool ok, Profile p) mutable { ok ? tcs.TrySetResult(p) : tcs.TrySetCanceled(); });
//   Profile p = co_await tcs.task();   // resumes in the Async stage after the callback
//
// Main thread only; a worker thread hands its result over with AsyncScheduler::PostToMainThread.
// Copies share one task. When the last copy goes away before a result was set, the task ends as
// Canceled, so a dropped callback never leaves its awaiter waiting forever.
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/Task.h"

namespace engine {

template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) { ++state_->producers; }
  TaskCompletionSource(const TaskCompletionSource& o) : state_(o.state_) { ++state_->producers; }
  TaskCompletionSource& operator=(const TaskCompletionSource& o) {
    if (this != &o) {
      Release();
      state_ = o.state_;
      ++state_->producers;
    }
    return *this;
  }
  ~TaskCompletionSource() { Release(); }

  /// The task that the setters below finish.
  TaskOf<T> task() const { return TaskOf<T>(state_); }
  bool IsCompleted() const { return state_->status != TaskStatus::Running; }

  /// Finishes the task with `value`; false when it was already finished.
  template <class U>
  bool TrySetResult(U&& value)
    requires(!std::is_void_v<T>)
  {
    if (IsCompleted()) return false;
    state_->value.emplace(std::forward<U>(value));
    state_->Finish(TaskStatus::RanToCompletion, nullptr);
    return true;
  }
  bool TrySetResult()
    requires std::is_void_v<T>
  {
    if (IsCompleted()) return false;
    state_->Finish(TaskStatus::RanToCompletion, nullptr);
    return true;
  }
  /// As TrySetResult, but a second result is a programming error (std::logic_error).
  template <class... U>
  void SetResult(U&&... value) {
    if (!TrySetResult(std::forward<U>(value)...)) throw std::logic_error("task already completed");
  }
  /// Fails the task: its awaiter receives `e` (or it is logged when nobody awaits it).
  bool TrySetException(std::exception_ptr e) {
    if (IsCompleted()) return false;
    state_->Finish(TaskStatus::Faulted, std::move(e));
    return true;
  }
  /// Cancels the task: its awaiter receives OperationCanceledException.
  bool TrySetCanceled() {
    if (IsCompleted()) return false;
    state_->Finish(TaskStatus::Canceled, nullptr);
    return true;
  }

 private:
  void Release() {
    if (!state_) return;
    if (--state_->producers == 0 && state_->status == TaskStatus::Running) state_->Finish(TaskStatus::Canceled, nullptr);
    state_.reset();
  }
  std::shared_ptr<detail::TaskState<T>> state_;
};

}  // namespace engine
