#pragma once
// Cooperative cancellation for tasks: the source says "stop", every token copied from it hears it.
//
//   CancellationTokenSource cts;
//   co_await Delay(500, DelayTime::Scaled, cts.Token());  // throws OperationCanceledException once cts.Cancel()
//   while (!cts.IsCancellationRequested()) { ...; co_await NextFrame(); }  // or poll it as a flag
//
// A task waiting with a cancelled token ends at the scheduler's next Async stage (or at once when it
// reaches a co_await with a token that is already cancelled). Main thread only.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Thrown out of a co_await whose token (or whose task's token) was cancelled. A task that lets it
/// escape ends as Canceled, and nothing is logged.
class OperationCanceledException : public std::exception {
 public:
  const char* what() const noexcept override { return "the operation was canceled"; }
};

namespace detail {
struct CancelState {
  bool canceled = false;
  std::vector<std::function<void()>> callbacks;
};
}  // namespace detail

/// Read side of a cancellation source; cheap to copy. A default token never cancels.
class CancellationToken {
 public:
  CancellationToken() = default;
  /// True once the source was cancelled.
  bool IsCancellationRequested() const { return state_ && state_->canceled; }
  /// False for the default token (no source behind it).
  bool CanBeCanceled() const { return state_ != nullptr; }
  /// Throws OperationCanceledException when cancellation was requested.
  void ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
  }
  /// Runs `fn` when the source is cancelled (at once when it already is). Main thread only.
  void Register(std::function<void()> fn) const;
  /// A token that never cancels.
  static CancellationToken None() { return {}; }

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::CancelState> state_;
};

/// Write side: copies share one state (like a reference), so a copy cancels them all.
class CancellationTokenSource {
 public:
  CancellationTokenSource();
  /// Requests cancellation: waiting tasks end in the next Async stage; callbacks run now, once.
  void Cancel();
  bool IsCancellationRequested() const { return state_->canceled; }
  /// A token observing this source.
  CancellationToken Token() const { return CancellationToken(state_); }

 private:
  std::shared_ptr<detail::CancelState> state_;
};

}  // namespace engine
