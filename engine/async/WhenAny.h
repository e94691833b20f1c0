#pragma once
// Waiting for the first of several tasks, or for all of them.
//
//   int first = co_await WhenAny(FetchProfile(), DelayTask(2000));   // 0 or 1
//   co_await WhenAll(FadeOut(), SaveRecord());
//
// "Finished" includes failing and being cancelled: WhenAny answers the index of the first task to
// end in any way and does not rethrow; look at that task to tell. The others keep running.
// WhenAll ends when every task has ended, then rethrows the first failure (in argument order), or
// throws OperationCanceledException when one was cancelled. Tasks that are already finished count
// at once (WhenAny picks the lowest such index).
#include <coroutine>
#include <memory>
#include <vector>

#include "engine/async/AsyncScheduler.h"
#include "engine/async/Task.h"

namespace engine {

namespace detail {

struct JoinCell {
  std::coroutine_handle<> h;
  PromiseBase* p = nullptr;
  bool armed = false;
  int index = -1;     // WhenAny: the first to finish
  int remaining = 0;  // WhenAll: still running
};

using StateList = std::vector<std::shared_ptr<TaskStateBase>>;

inline bool Finished(const std::shared_ptr<TaskStateBase>& s) { return !s || s->status != TaskStatus::Running; }

struct WhenAnyAwaiter {
  StateList states;
  std::shared_ptr<JoinCell> cell = std::make_shared<JoinCell>();

  WhenAnyAwaiter(StateList s) : states(std::move(s)) {}  // NOLINT
  WhenAnyAwaiter(const WhenAnyAwaiter&) = delete;
  ~WhenAnyAwaiter() { cell->armed = false; }  // a destroyed waiter must not be posted
  bool await_ready() {
    for (size_t i = 0; i < states.size(); ++i)
      if (Finished(states[i])) {
        cell->index = static_cast<int>(i);
        return true;
      }
    return states.empty();
  }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    RequireEnginePromise<P>();
    cell->h = h;
    cell->p = &h.promise();
    cell->armed = true;
    for (size_t i = 0; i < states.size(); ++i) {
      std::shared_ptr<JoinCell> c = cell;
      int index = static_cast<int>(i);
      states[i]->continuations.push_back([c, index] {
        if (!c->armed) return;
        c->armed = false;
        c->index = index;
        AsyncScheduler::PostReady(c->h, c->p);
      });
    }
    return true;
  }
  int await_resume() const { return cell->index; }
};

struct WhenAllAwaiter {
  StateList states;
  std::shared_ptr<JoinCell> cell = std::make_shared<JoinCell>();

  WhenAllAwaiter(StateList s) : states(std::move(s)) {}  // NOLINT
  WhenAllAwaiter(const WhenAllAwaiter&) = delete;
  ~WhenAllAwaiter() { cell->armed = false; }
  bool await_ready() const {
    for (auto& s : states)
      if (!Finished(s)) return false;
    return true;
  }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    RequireEnginePromise<P>();
    cell->h = h;
    cell->p = &h.promise();
    cell->armed = true;
    for (auto& s : states) {
      if (Finished(s)) continue;
      ++cell->remaining;
      std::shared_ptr<JoinCell> c = cell;
      s->continuations.push_back([c] {
        if (--c->remaining > 0 || !c->armed) return;
        c->armed = false;
        AsyncScheduler::PostReady(c->h, c->p);
      });
    }
    return true;
  }
  void await_resume() const {
    bool canceled = false;
    for (auto& s : states) {
      if (!s) continue;
      if (s->status == TaskStatus::Faulted) std::rethrow_exception(s->Observe());
      if (s->status == TaskStatus::Canceled) canceled = true;
    }
    if (canceled) throw OperationCanceledException();
  }
};

TaskOf<int> WhenAnyOf(StateList states);
Task WhenAllOf(StateList states);

}  // namespace detail

/// Index of the first of `tasks` to finish (-1 for none given).
template <class... Ts>
TaskOf<int> WhenAny(const TaskOf<Ts>&... tasks) {
  return detail::WhenAnyOf(detail::StateList{tasks.state()...});
}
template <class T>
TaskOf<int> WhenAny(const std::vector<TaskOf<T>>& tasks) {
  detail::StateList s;
  for (auto& t : tasks) s.push_back(t.state());
  return detail::WhenAnyOf(std::move(s));
}

/// Finishes when all of `tasks` have finished.
template <class... Ts>
Task WhenAll(const TaskOf<Ts>&... tasks) {
  return detail::WhenAllOf(detail::StateList{tasks.state()...});
}
template <class T>
Task WhenAll(const std::vector<TaskOf<T>>& tasks) {
  detail::StateList s;
  for (auto& t : tasks) s.push_back(t.state());
  return detail::WhenAllOf(std::move(s));
}

}  // namespace engine
