// Coroutine tasks driven through real frames: where and when they resume, delays on both clocks,
// cancellation, failures, owners that die, composition and completion sources.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/async/Async.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

/// Counts the frame steps it sees, so a task can tell where in the frame it resumed.
struct StepProbe : Component {
  int updates = 0, lates = 0, fixeds = 0;
  // True just for the span of Update, the onUpdate hook included, so code resumed inline from the
  // hook would see it set.
  bool inUpdate = false;
  // Lets a test act in the middle of a frame. It runs after `updates` was raised, so `updates ==
  // 1` means the first Update.
  std::function<void()> onUpdate;
  void Update() override {
    inUpdate = true;
    ++updates;
    if (onUpdate) onUpdate();
    inUpdate = false;
  }
  void LateUpdate() override { ++lates; }
  void FixedUpdate() override { ++fixeds; }
};

/// Sets a flag when destroyed; lets a test see that a task's locals were cleaned up.
struct Guard {
  // The bool must outlive the coroutine frame. TearDown runs after a test's locals are gone, so a
  // test that leaves a guarded task waiting has to reset the scheduler itself.
  bool* flag;
  ~Guard() { *flag = true; }
};

/// A component with member coroutines: bound to itself.
struct Walker : Component {
  int steps = 0;
  Task Walk(int n, bool* cleaned) {
    // Lives in the coroutine frame, so it fires when the loop ends and also when the frame is
    // destroyed while suspended.
    Guard g{cleaned};
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      ++steps;  // would touch freed memory if it ran after the owner died
    }
  }
  // Reads `steps` through `this` after its last wait, so like Walk it depends on the owner being
  // alive at each resumption.
  TaskOf<int> StepsAfter(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return steps;
  }
};

struct Registered {
  Registered() {
    TypeRegistry::Register<StepProbe>("StepProbe");
    TypeRegistry::Register<Walker>("Walker");
  }
};
const Registered registered;

class Tasks : public ::testing::Test {
 protected:
  void SetUp() override {
    AsyncScheduler::ResetForTests();
    host.EmptyScene();
    probe = GameObject::Create("probe")->AddComponent<StepProbe>();
  }
  void TearDown() override { AsyncScheduler::ResetForTests(); }

  testing_host::TestHost host;
  StepProbe* probe = nullptr;
};

// ---- where tasks resume ----

struct Resumption {
  // The starting values are the opposite of what a correct resumption writes, so a record that was
  // never filled in fails the checks.
  int frame = -1, updates = -1, lates = -1;
  bool inAsync = false, inUpdate = true;
};

// Writes through plain pointers after suspending: the probe and the record must both still exist
// in the next frame.
Task RecordAfterNextFrame(StepProbe* p, Resumption* out) {
  co_await NextFrame();
  *out = {Time::frameCount, p->updates, p->lates, AsyncScheduler::inAsyncStage(), p->inUpdate};
}

TEST_F(Tasks, NextFrameResumesInTheNextFramesAsyncStageAfterUpdateBeforeLateUpdate) {
  // One frame beforehand sets both counters to 1, so in frame 2 a resumption between Update and
  // LateUpdate reads 2 and 1.
  host.Step(1);
  Resumption r;
  RecordAfterNextFrame(probe, &r);  // started between frames, after frame 1
  EXPECT_EQ(r.frame, -1) << "a task must not resume inside the call that started it";
  host.Step(1);
  EXPECT_EQ(r.frame, 2);
  EXPECT_TRUE(r.inAsync);
  EXPECT_FALSE(r.inUpdate);
  EXPECT_EQ(r.updates, 2);  // frame 2's Update already ran...
  EXPECT_EQ(r.lates, 1);    // ...its LateUpdate not yet
}

TEST_F(Tasks, TaskStartedInsideUpdateWaitsForTheNextFrameNotTheCurrentAsyncStage) {
  Resumption r;
  probe->onUpdate = [&] {
    // Starts the task once, in frame 1. Update precedes the Async stage, so a wait that joined the
    // current stage would record frame 1 instead of 2.
    if (probe->updates == 1) RecordAfterNextFrame(probe, &r);
  };
  host.Step(1);
  EXPECT_EQ(r.frame, -1);
  host.Step(1);
  EXPECT_EQ(r.frame, 2);
}

TEST_F(Tasks, CompletionSourceSetDuringUpdateResumesItsAwaiterInThatFramesAsyncStage) {
  TaskCompletionSource<int> tcs;
  int got = 0;
  bool resumedInsideUpdate = false;
  // Everything comes in as a parameter because parameters are copied into the coroutine frame,
  // while captures would stay behind in the lambda object.
  auto waiter = [](TaskOf<int> t, int* out, StepProbe* p, bool* inside) -> Task {
    *out = co_await t;
    *inside = p->inUpdate;
  };
  waiter(tcs.task(), &got, probe, &resumedInsideUpdate);
  probe->onUpdate = [&] {
    if (probe->updates == 2) {
      tcs.SetResult(42);
      EXPECT_EQ(got, 0) << "SetResult must not resume the awaiter inline, inside Update";
    }
  };
  host.Step(1);
  EXPECT_EQ(got, 0);
  // In frame 2 Update sets the result, and the Async stage of the same frame resumes the waiter,
  // so `got` is 42 when Step returns.
  host.Step(1);
  EXPECT_EQ(got, 42);
  EXPECT_FALSE(resumedInsideUpdate);
}

TEST_F(Tasks, WorkPostedFromAnotherThreadRunsOnTheMainThreadInTheAsyncStage) {
  const auto mainId = std::this_thread::get_id();
  std::thread::id ranOn;
  bool inAsync = false;
  std::thread worker([&] {
    AsyncScheduler::PostToMainThread([&] {
      ranOn = std::this_thread::get_id();
      inAsync = AsyncScheduler::inAsyncStage();
    });
  });
  // Joining first means the worker has finished posting, and the main thread can read `ranOn`
  // without a race. A default id there shows that posting alone ran nothing.
  worker.join();
  EXPECT_EQ(ranOn, std::thread::id());
  host.Step(1);
  EXPECT_EQ(ranOn, mainId);
  EXPECT_TRUE(inAsync);
}

Task CountFixedSteps(StepProbe* p, int* seen, int* resumedAtFixedCount) {
  co_await WaitForFixedUpdate();
  *resumedAtFixedCount = p->fixeds;
  *seen = Time::frameCount;
}

TEST_F(Tasks, WaitForFixedUpdateResumesAfterTheNextFixedStepAndNeverWhileTimeIsStopped) {
  int frame = -1, fixedCount = -1;
  // Six frames pass at scale 0: one before the task starts and five while it waits. The first
  // fixed step comes in frame 7, where 0.02 s of scaled time is enough for one.
  Time::timeScale = 0.0f;
  host.Step(1);  // frame 1 has no fixed step
  CountFixedSteps(probe, &frame, &fixedCount);
  host.Step(5);
  EXPECT_EQ(frame, -1) << "no fixed steps happen at timeScale 0";
  Time::timeScale = 1.0f;
  host.Step(1, 0.02f);
  EXPECT_EQ(frame, 7);
  EXPECT_EQ(fixedCount, 1) << "resumed after the step's FixedUpdate";
}

Task WaitForFlag(const bool* flag, int* frame) {
  // The lambda copies the pointer, not the flag, so each check reads the current value and the
  // bool must outlive the wait.
  co_await WaitUntil([flag] { return *flag; });
  *frame = Time::frameCount;
}

TEST_F(Tasks, WaitUntilGoesOnInTheFirstAsyncStageWhereItsConditionHolds) {
  bool ready = true;
  int frame = -1;
  // No Step has run yet, so frame 0 can only have been written inside this call.
  WaitForFlag(&ready, &frame);
  EXPECT_EQ(frame, 0) << "a condition that already holds does not suspend";

  ready = false;
  frame = -1;
  WaitForFlag(&ready, &frame);
  // The flag turns true in frame 3's Update, ahead of that frame's Async stage, so the task goes
  // on in frame 3 and not in frame 4.
  probe->onUpdate = [&] {
    if (probe->updates == 3) ready = true;
  };
  host.Step(2);
  EXPECT_EQ(frame, -1);
  host.Step(2);
  EXPECT_EQ(frame, 3);
}

// ---- delays ----

Task WaitThenMark(long ms, DelayTime time, int* frame) {
  // The caller keeps `*frame` at -1 until this wait is over, which doubles as its "still waiting"
  // mark.
  co_await Delay(ms, time);
  *frame = Time::frameCount;
}

struct DelayCase {
  const char* name;
  DelayTime time;
  long ms;
  std::vector<float> scales;  // Time::timeScale before each frame (last value repeats)
  // Frame length before scaling; the scaled clock moves by dt times the scale. In bullet time that
  // is 1/60 x 1/3 = 1/180 s a frame, so 100 ms takes 18 frames, against 6 on the unscaled clock.
  float dt;
  int expectedFrame;          // the frame in whose Async stage the task resumes
};

TEST_F(Tasks, DelaysCountTheirOwnClockAcrossTimeScaleChanges) {
  // In the stopped case the scaled count is 2 + 4 + 12 = 18 frames, as 0.375 s at 1/32 s a frame
  // takes 12. The unscaled clock ignores the stop and needs 0.5 / 0.0625 = 8.
  const DelayCase cases[] = {
      {"scaled, normal speed", DelayTime::Scaled, 500, {1}, 0.0625f, 8},
      {"unscaled, normal speed", DelayTime::Unscaled, 500, {1}, 0.0625f, 8},
      // 2 frames at full speed (0.125 s), 4 stopped, then half speed: 0.375 s more at 1/32 per frame.
      {"scaled, stopped mid-wait", DelayTime::Scaled, 500, {1, 1, 0, 0, 0, 0, 0.5f}, 0.0625f, 18},
      {"unscaled, stopped mid-wait", DelayTime::Unscaled, 500, {1, 1, 0, 0, 0, 0, 0.5f}, 0.0625f, 8},
      {"scaled, bullet time", DelayTime::Scaled, 100, {1.0f / 3.0f}, 1.0f / 60.0f, 18},
      {"unscaled, bullet time", DelayTime::Unscaled, 100, {1.0f / 3.0f}, 1.0f / 60.0f, 6},
      // Float clocks: six frames of 1/60 s are 100 ms, not a hair short of it.
      {"unscaled, 1/60 s frames", DelayTime::Unscaled, 100, {1}, 1.0f / 60.0f, 6},
      {"zero delay", DelayTime::Scaled, 0, {1}, 1.0f / 60.0f, 1},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    AsyncScheduler::ResetForTests();
    // Puts the frame count back to zero, since expectedFrame is counted from the start of its own
    // row.
    Engine::ResetForTests();
    int frame = -1;
    WaitThenMark(c.ms, c.time, &frame);
    // Stops as soon as the task has resumed. The limit of 40 is above the longest expected wait,
    // 18, and a task that never resumes leaves -1 and fails the check.
    for (int f = 1; f <= 40 && frame < 0; ++f) {
      Time::timeScale = c.scales[std::min<size_t>(f - 1, c.scales.size() - 1)];
      host.Step(1, c.dt);
    }
    EXPECT_EQ(frame, c.expectedFrame);
  }
}

TEST_F(Tasks, DelayStartedDuringAFrameDoesNotCountThatFramesDelta) {
  int frame = -1;
  probe->onUpdate = [&] {
    // Frame 1 is 62.5 ms long; if it counted towards the wait, the task would resume in frame 2
    // already.
    if (probe->updates == 1) WaitThenMark(125, DelayTime::Scaled, &frame);
  };
  host.Step(4, 0.0625f);
  EXPECT_EQ(frame, 3);  // started in frame 1; frames 2 and 3 make 125 ms
}

// ---- cancellation ----

Task CancellableWait(CancellationToken token, std::string* outcome) {
  // A cancelled wait throws out of co_await, so the catch block is where cancellation can be seen
  // and the line after the await is skipped.
  try {
    co_await Delay(1000, DelayTime::Unscaled, token);
    *outcome = "finished";
  } catch (const OperationCanceledException&) {
    *outcome = "canceled at frame " + std::to_string(Time::frameCount);
  }
}

TEST_F(Tasks, CancelEndsAWaitingDelayInThatFramesAsyncStage) {
  CancellationTokenSource cts;
  std::string outcome;
  CancellableWait(cts.Token(), &outcome);
  probe->onUpdate = [&] {
    // Update of frame 3 comes before its Async stage, so the exception reaches the task in frame
    // 3.
    if (probe->updates == 3) cts.Cancel();
  };
  host.Step(3);
  EXPECT_EQ(outcome, "canceled at frame 3");
}

TEST_F(Tasks, AlreadyCancelledTokenEndsTheTaskAtItsFirstAwaitWithoutSuspending) {
  CancellationTokenSource cts;
  cts.Cancel();
  std::string outcome;
  // The task runs to its end inside this call, so the outcome is there without a Step and carries
  // frame 0.
  CancellableWait(cts.Token(), &outcome);
  EXPECT_EQ(outcome, "canceled at frame 0");
}

Task LoopUntilCancelled(CancellationToken token, int* passes) {
  // Ties the token to the task as a whole, so later waits need not be given it one by one.
  co_await UseCancellation(token);
  for (;;) {
    co_await NextFrame();  // no token of its own: the task's token applies
    ++*passes;
  }
}

TEST_F(Tasks, TaskTokenEndsEveryLaterWaitAndTheTaskEndsCanceledWithoutALogLine) {
  CancellationTokenSource cts;
  int passes = 0;
  // The handle is kept so that the final state can be asked for after the task has ended.
  Task t = LoopUntilCancelled(cts.Token(), &passes);
  host.Step(3);
  EXPECT_EQ(passes, 3);
  cts.Cancel();
  host.Step(3);
  EXPECT_EQ(passes, 3);
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
  // The loop has no exit of its own, so a count of zero means cancellation really removed the task
  // and did not just pause it.
  EXPECT_EQ(AsyncScheduler::waitingCount(), 0u);
}

Task PollFlag(CancellationTokenSource cts, int* passes, bool* after) {
  while (!cts.IsCancellationRequested()) {
    co_await NextFrame();
    // The fourth pass cancels, and the loop condition then reads true for the request and ends the
    // loop. NextFrame is not given the token, so nothing throws.
    if (++*passes == 4) cts.Cancel();
  }
  *after = true;  // the code after the loop still runs: the flag was polled, not awaited
}

TEST_F(Tasks, SourceCanBePolledAsAFlagSoTheCodeAfterTheLoopRuns) {
  CancellationTokenSource cts;
  int passes = 0;
  bool after = false;
  PollFlag(cts, &passes, &after);
  // Ten frames leave room for six passes too many if the flag were not seen.
  host.Step(10);
  EXPECT_EQ(passes, 4);
  EXPECT_TRUE(after);
}

// ---- failures ----

Task FailAfterFrames(int frames, int* progress) {
  // The throw follows the last counted frame without another wait: with frames = 2, progress
  // reaches 2 and the task fails in that same frame.
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame();
    ++*progress;
  }
  throw std::runtime_error("dash lost its path");
}

// Has no end of its own; TearDown's scheduler reset is what finally removes it.
Task KeepCounting(int* progress) {
  for (;;) {
    co_await NextFrame();
    ++*progress;
  }
}

TEST_F(Tasks, ExceptionIsLoggedOnceAndEndsOnlyThatTask) {
  int failing = 0, healthy = 0;
  FailAfterFrames(2, &failing);
  KeepCounting(&healthy);
  // The failing task throws in frame 2, and the other still gets frames 3 to 5, which makes 5
  // counts.
  host.Step(5);
  EXPECT_EQ(failing, 2);
  EXPECT_EQ(healthy, 5);
  EXPECT_EQ(host.log().Count(LogLevel::Error), 1u);
  EXPECT_TRUE(host.log().Contains("dash lost its path", LogLevel::Error));
}

Task CatchChildFailure(int* progress, std::string* caught) {
  try {
    // The child's exception comes out of co_await here, so an ordinary catch handles it.
    co_await FailAfterFrames(1, progress);
  } catch (const std::runtime_error& e) {
    *caught = e.what();
  }
}

// Has no handler, so the child's failure becomes this task's own and passes to whoever holds its
// handle.
Task RethrowChildFailure(int* progress) { co_await FailAfterFrames(1, progress); }

TEST_F(Tasks, AwaitedFailureReachesTheAwaiterInsteadOfTheLog) {
  int progress = 0;
  std::string caught;
  CatchChildFailure(&progress, &caught);
  host.Step(2);
  EXPECT_EQ(caught, "dash lost its path");
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);

  // Not caught by the awaiter either: the chain's top logs it, once.
  Task t = RethrowChildFailure(&progress);
  host.Step(2);
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u) << "a live handle could still observe it";
  // Assigning an empty Task lets go of the last handle. From then on nobody can look at the
  // failure, so it is logged now rather than lost.
  t = Task();
  EXPECT_EQ(host.log().Count(LogLevel::Error), 1u);
}

TEST_F(Tasks, FailureBeforeTheFirstSuspensionIsLoggedWhenTheCallerDropsTheTask) {
  auto failNow = []() -> Task {
    throw std::runtime_error("no enemy container");
    // Never reached, but its presence makes the lambda a coroutine. Without it the exception would
    // leave failNow() directly and hit the test instead of being kept in the Task.
    co_return;
  };
  // The returned Task is a temporary that dies at the end of this statement, so the log line is
  // there before any Step.
  failNow();
  EXPECT_TRUE(host.log().Contains("no enemy container", LogLevel::Error));
}

// ---- owners ----

TEST_F(Tasks, DestroyedOwnerEndsItsMemberTaskWithoutRunningMoreOfItsCode) {
  auto* go = GameObject::Create("walker");
  auto* w = go->AddComponent<Walker>();
  bool cleaned = false;
  // A hundred frames are far more than the test runs, so the walk can end only through its owner.
  Task t = w->Walk(100, &cleaned);
  host.Step(3);
  EXPECT_EQ(w->steps, 3);
  Destroy(go);  // gone at the end of this frame
  host.Step(1);  // the task still steps once in this frame (the owner lives until the frame ends)
  EXPECT_FALSE(cleaned);
  // `w` points to a destroyed component from here on, so the checks go through `cleaned` and the
  // task handle.
  host.Step(3);
  EXPECT_TRUE(cleaned) << "the frame was destroyed, its locals cleaned up";
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_EQ(AsyncScheduler::waitingCount(), 0u);
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

Task AwaitWalker(Walker* w, std::string* outcome) {
  try {
    // The child belongs to the Walker, but this function does not, so it outlives the Walker and
    // can report the child's cancellation.
    int steps = co_await w->StepsAfter(50);
    *outcome = "got " + std::to_string(steps);
  } catch (const OperationCanceledException&) {
    *outcome = "walker gone";
  }
}

TEST_F(Tasks, AwaiterOfATaskWhoseOwnerDiedSeesCancellation) {
  auto* go = GameObject::Create("walker");
  auto* w = go->AddComponent<Walker>();
  std::string outcome;
  AwaitWalker(w, &outcome);
  host.Step(2);
  // Unlike Destroy, this does not wait for the end of a frame; the awaiter hears of it in the next
  // Step.
  DestroyImmediate(go);
  host.Step(1);
  EXPECT_EQ(outcome, "walker gone");
}

Task BoundFreeTask(Object* owner, int* passes) {
  // A free function has no owning component, so the tie to an object has to be made explicitly,
  // before the endless loop.
  co_await BindTo(owner);
  for (;;) {
    co_await NextFrame();
    ++*passes;
  }
}

TEST_F(Tasks, BindToTiesAnyTaskToAnObject) {
  auto* go = GameObject::Create("owner");
  int passes = 0;
  BoundFreeTask(go, &passes);
  host.Step(2);
  DestroyImmediate(go);
  // `passes` stays at the 2 from before the destruction, although three more frames run.
  host.Step(3);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(AsyncScheduler::waitingCount(), 0u);
}

TEST_F(Tasks, DisablingTheOwnerDoesNotStopItsTask) {
  auto* go = GameObject::Create("walker");
  auto* w = go->AddComponent<Walker>();
  bool cleaned = false;
  w->Walk(100, &cleaned);
  host.Step(1);
  // One step came before this and two come after, so 3 steps in all mean that no frame was skipped
  // while inactive.
  go->SetActive(false);
  host.Step(2);
  EXPECT_EQ(w->steps, 3);
  AsyncScheduler::ResetForTests();  // the walk is still going; end it while `cleaned` exists
  EXPECT_TRUE(cleaned);
}

// ---- results and composition ----

TaskOf<int> AddLater(int a, int b) {
  co_await NextFrame();
  co_return a + b;
}

Task SumTwice(int* out) {
  // The two awaits run one after the other: x becomes 3 in frame 1, and only then does the second
  // call start, giving 13 in frame 2.
  int x = co_await AddLater(1, 2);
  int y = co_await AddLater(x, 10);
  *out = y;
}

TEST_F(Tasks, ValuedTasksHandTheirResultsToTheirAwaiters) {
  int out = 0;
  SumTwice(&out);
  host.Step(1);
  EXPECT_EQ(out, 0);
  host.Step(1);
  EXPECT_EQ(out, 13);
  TaskOf<int> t = AddLater(20, 22);
  // Asking for a result too early throws; it neither blocks nor returns a default value.
  EXPECT_THROW(t.Result(), std::logic_error);
  host.Step(1);
  EXPECT_EQ(t.Result(), 42);
}

TaskOf<int> DelayThen(long ms, int value) {
  co_await Delay(ms);
  co_return value;
}

Task RaceAndJoin(int* first, int* frameAll) {
  // Both tasks start here, before either is awaited, so their delays run side by side and the
  // whole takes 300 ms, not 400.
  TaskOf<int> slow = DelayThen(300, 1), fast = DelayThen(100, 2);
  *first = co_await WhenAny(slow, fast);
  // Awaits the same two tasks a second time; `fast` is already over, so only `slow` is left to
  // wait for.
  co_await WhenAll(slow, fast);
  *frameAll = Time::frameCount;
}

TEST_F(Tasks, WhenAnyAnswersTheFirstToFinishAndWhenAllWaitsForEvery) {
  int first = -1, frameAll = -1;
  RaceAndJoin(&first, &frameAll);
  host.Step(1, 0.05f);
  EXPECT_EQ(first, -1);
  host.Step(1, 0.05f);  // 100 ms: the fast one is over
  // The answer is the position in the argument list, not the task's value: `fast` is argument 1
  // and its value is 2.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(frameAll, -1);
  // 300 ms at 50 ms a frame ends in frame 6, which is the 2 frames so far plus these 4.
  host.Step(4, 0.05f);
  EXPECT_EQ(frameAll, 6);
}

Task LoginWithTimeout(TaskOf<std::string> fetch, std::string* status) {
  // A coroutine lambda called on the spot. The lambda object is gone after this statement, which
  // does no harm because it captures nothing and `ms` is a parameter.
  TaskOf<int> timeout = [](long ms) -> TaskOf<int> {
    co_await Delay(ms);
    co_return 0;
  }(2000);
  // The timeout is argument 0, so 0 means it won. fetch.Result() is read only in the other case,
  // when fetch has finished and the read can't throw for being early.
  int first = co_await WhenAny(timeout, fetch);
  *status = first == 0 ? "timed out" : "user " + fetch.Result();
}

TEST_F(Tasks, WhenAnyRacesACompletionSourceAgainstATimeout) {
  struct Case {
    float replyAfter;  // seconds, < 0: never
    std::string expected;
  } cases[] = {{0.5f, "user ink"}, {-1, "timed out"}};
  for (const Case& c : cases) {
    AsyncScheduler::ResetForTests();
    Engine::ResetForTests();
    TaskCompletionSource<std::string> tcs;
    std::string status;
    LoginWithTimeout(tcs.task(), &status);
    // 40 frames of 0.1 s make 4 s, enough to pass the 2 s timeout in the row where no reply comes.
    for (int f = 0; f < 40 && status.empty(); ++f) {
      if (c.replyAfter >= 0 && Time::time >= c.replyAfter) tcs.TrySetResult(std::string("ink"));
      host.Step(1, 0.1f);
    }
    EXPECT_EQ(status, c.expected);
  }
}

TEST_F(Tasks, DroppedCompletionSourceCancelsItsAwaiterInsteadOfLeavingItWaiting) {
  std::string outcome;
  auto waiter = [](TaskOf<int> t, std::string* out) -> Task {
    try {
      co_await t;
      *out = "result";
    } catch (const OperationCanceledException&) {
      *out = "canceled";
    }
  };
  {
    TaskCompletionSource<int> tcs;
    // The waiter is still suspended when the block ends and destroys the source, so no result can
    // arrive any more.
    waiter(tcs.task(), &outcome);
    host.Step(1);
  }  // the SDK dropped its callback
  host.Step(1);
  EXPECT_EQ(outcome, "canceled");
}

TEST_F(Tasks, CompletionSourceRefusesASecondResult) {
  TaskCompletionSource<void> tcs;
  EXPECT_TRUE(tcs.TrySetResult());
  EXPECT_FALSE(tcs.TrySetCanceled());
  // The plain setter throws where the Try form returns false. The first outcome stands in both
  // cases.
  EXPECT_THROW(tcs.SetResult(), std::logic_error);
  EXPECT_TRUE(tcs.task().IsCompletedSuccessfully());
}

TEST_F(Tasks, ResetDestroysEveryWaitingTaskAndItsAwaiters) {
  bool cleanedA = false, cleanedB = false;
  auto child = [](bool* c) -> Task {
    Guard g{c};
    co_await Delay(100000);
  };
  // `child` is captured, so it lives in the `parent` object, a local that outlasts the task.
  auto parent = [child](bool* a, bool* b) -> Task {
    Guard g{a};
    co_await child(b);
  };
  parent(&cleanedA, &cleanedB);
  host.Step(1);
  // Two tasks are unfinished, but only the child waits on the scheduler; the parent waits on the
  // child.
  EXPECT_EQ(AsyncScheduler::waitingCount(), 1u);
  // Destroying the child has to take its awaiter along, or the parent's Guard would never run.
  AsyncScheduler::ResetForTests();
  EXPECT_TRUE(cleanedB);
  EXPECT_TRUE(cleanedA);
  EXPECT_EQ(AsyncScheduler::waitingCount(), 0u);
}

}  // namespace
