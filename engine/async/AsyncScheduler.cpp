#include "engine/async/AsyncScheduler.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/async/InvokeQueue.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct Parked {
  std::coroutine_handle<> h;
  detail::PromiseBase* p;
  AsyncScheduler::WaitKind kind;
  double due;
  CancellationToken token;
  std::unique_ptr<std::function<bool()>> until;  // WaitUntil only; boxed to keep the entry cheap to move
};

struct Ready {
  std::coroutine_handle<> h;
  detail::PromiseBase* p;
};

// Clocks read as float by everyone else; a little slack keeps "6 frames of 1/60 s" equal to 100 ms
// despite float rounding.
constexpr double kTimeSlack = 1e-5;

struct SchedulerState {
  std::vector<Parked> parked;       // frames, delays, predicates
  std::vector<Parked> fixedParked;  // WaitForFixedUpdate
  std::vector<Ready> ready;
  std::vector<Parked> scratchA, scratchB;  // Sweep's working lists
  std::vector<Ready> readyScratch;
  std::mutex inboxMutex;
  std::vector<std::function<void()>> inbox;
  bool installed = false;
  bool inAsync = false;
};

// Never destroyed: suspended frames may still be parked at exit, and destroying them then would run
// their destructors against a half-torn-down engine.
SchedulerState& S() {
  static auto* s = new SchedulerState();
  return *s;
}

bool Due(const Parked& e) {
  switch (e.kind) {
    case AsyncScheduler::WaitKind::Frame: return static_cast<double>(Time::frameCount) > e.due;
    case AsyncScheduler::WaitKind::ScaledTime: return static_cast<double>(Time::time) + kTimeSlack >= e.due;
    case AsyncScheduler::WaitKind::UnscaledTime: return static_cast<double>(Time::unscaledTime) + kTimeSlack >= e.due;
    case AsyncScheduler::WaitKind::Until: {
      try {
        return !e.until || !*e.until || (*e.until)();
      } catch (...) {
        // A throwing predicate ends the wait; the task sees the same failure on its next wait
        // only if it repeats it, so report it here.
        Debug::LogError("exception in a WaitUntil condition; the wait ends");
        return true;
      }
    }
    case AsyncScheduler::WaitKind::FixedStep: return false;
  }
  return false;
}

// Resumes or, when the owner is gone, destroys. Either way the entry gives up the frame.
void Continue(std::coroutine_handle<> h, detail::PromiseBase* p) {
  if (p && p->OwnerGone()) h.destroy();
  else h.resume();
}

void DrainReady() {
  auto& s = S();
  while (!s.ready.empty()) {
    std::vector<Ready> batch;
    batch.swap(s.readyScratch);
    batch.clear();
    batch.swap(s.ready);
    for (auto& r : batch) Continue(r.h, r.p);
    batch.clear();
    s.readyScratch.swap(batch);
  }
}

void RunInbox() {
  auto& s = S();
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard<std::mutex> lock(s.inboxMutex);
    jobs.swap(s.inbox);
  }
  for (auto& fn : jobs) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("exception in posted main-thread work: ") + e.what());
    } catch (...) {
      Debug::LogError("exception in posted main-thread work");
    }
  }
}

// Walks a parked list once. Entries parked while it runs wait for the next pass. The scratch lists
// keep their capacity, so a steady load of waiting tasks allocates nothing per frame.
void Sweep(std::vector<Parked>& list, std::vector<Parked>& current, std::vector<Parked>& kept, bool fixedStep) {
  current.clear();
  current.swap(list);
  kept.clear();
  for (auto& e : current) {
    if (e.p->OwnerGone()) {
      e.h.destroy();
      continue;
    }
    bool canceled = e.token.IsCancellationRequested() || e.p->token.IsCancellationRequested();
    if (canceled || fixedStep || Due(e)) {
      e.h.resume();  // a cancelled wait throws OperationCanceledException inside the task
      continue;
    }
    kept.push_back(std::move(e));
  }
  // Waits added during the pass come after the ones that were already waiting.
  for (auto& e : list) kept.push_back(std::move(e));
  list.swap(kept);
  current.clear();
  kept.clear();
}

}  // namespace

void AsyncScheduler::Install() {
  auto& s = S();
  if (s.installed) return;
  s.installed = true;
  Engine::AddStageCallback(Stage::Async, &AsyncScheduler::RunAsyncStage, 0);
  Engine::AddStageCallback(Stage::Physics, &AsyncScheduler::RunFixedStage, 1000000);
}

void AsyncScheduler::ResetForTests() {
  auto& s = S();
  Install();  // posted work needs the Async stage even before any task has waited
  // Destroying a frame can finish its task and queue that task's awaiters; keep going until
  // nothing is left.
  while (!s.parked.empty() || !s.fixedParked.empty() || !s.ready.empty()) {
    std::vector<Parked> a, b;
    std::vector<Ready> r;
    a.swap(s.parked);
    b.swap(s.fixedParked);
    r.swap(s.ready);
    for (auto& e : a) e.h.destroy();
    for (auto& e : b) e.h.destroy();
    for (auto& e : r) e.h.destroy();
  }
  {
    std::lock_guard<std::mutex> lock(s.inboxMutex);
    s.inbox.clear();
  }
  InvokeQueue::Reset();
}

void AsyncScheduler::PostToMainThread(std::function<void()> fn) {
  if (!fn) return;
  auto& s = S();
  {
    std::lock_guard<std::mutex> lock(s.inboxMutex);
    s.inbox.push_back(std::move(fn));
  }
}

size_t AsyncScheduler::waitingCount() {
  auto& s = S();
  return s.parked.size() + s.fixedParked.size() + s.ready.size();
}

bool AsyncScheduler::inAsyncStage() { return S().inAsync; }

void AsyncScheduler::Park(std::coroutine_handle<> h, detail::PromiseBase* p, WaitKind kind, double due,
                          const CancellationToken& token, std::function<bool()> until) {
  Install();
  auto& list = kind == WaitKind::FixedStep ? S().fixedParked : S().parked;
  std::unique_ptr<std::function<bool()>> boxed;
  if (until) boxed = std::make_unique<std::function<bool()>>(std::move(until));
  list.push_back(Parked{h, p, kind, due, token, std::move(boxed)});
}

void AsyncScheduler::PostReady(std::coroutine_handle<> h, detail::PromiseBase* p) {
  Install();
  S().ready.push_back(Ready{h, p});
}

void AsyncScheduler::RunAsyncStage() {
  auto& s = S();
  if (s.inAsync) return;
  s.inAsync = true;
  RunInbox();
  DrainReady();
  Sweep(s.parked, s.scratchA, s.scratchB, false);
  DrainReady();
  // Fixed-step waits resume after physics, but a cancelled or orphaned one must not wait for a
  // step that may never come (timeScale 0).
  {
    std::vector<Parked> keep;
    std::vector<Parked> current;
    current.swap(s.fixedParked);
    for (auto& e : current) {
      if (e.p->OwnerGone()) e.h.destroy();
      else if (e.token.IsCancellationRequested() || e.p->token.IsCancellationRequested()) e.h.resume();
      else keep.push_back(std::move(e));
    }
    for (auto& e : s.fixedParked) keep.push_back(std::move(e));
    s.fixedParked.swap(keep);
  }
  DrainReady();
  InvokeQueue::RunDue();
  DrainReady();
  s.inAsync = false;
}

void AsyncScheduler::RunFixedStage() {
  auto& s = S();
  if (s.fixedParked.empty()) return;
  Sweep(s.fixedParked, s.scratchA, s.scratchB, true);
  // Tasks that finished here hand over to their awaiters in the Async stage, like all others.
}

}  // namespace engine
