// Component::Invoke / InvokeRepeating / CancelInvoke on scaled time, through real frames.
#include <gtest/gtest.h>

#include "engine/async/AsyncScheduler.h"
#include "engine/async/InvokeQueue.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

// Calls Timer's methods by name through real frames and checks the frame in which each call lands.
// Reflect maps the names to member functions, a namespace-scope object registers the type, and the
// fixture gives each test a reset scheduler, an empty scene and a new Timer. Fire records
// Time::frameCount, so delays are checked as frame numbers rather than as seconds.
struct Timer : Component {
  std::vector<int> fired;  // frame numbers of each call of Fire
  int others = 0;
  bool reinvoke = false;
  void Fire() {
    fired.push_back(Time::frameCount);
    if (reinvoke) Invoke("Fire", 0.25f);
  }
  void Other() { ++others; }
  void Fail() { throw std::runtime_error("allowed load without an operation"); }
  static void Reflect(TypeBuilder<Timer>& t) {
    t.Method("Fire", &Timer::Fire).Method("Other", &Timer::Other).Method("Fail", &Timer::Fail);
  }
};

// Not passed to TypeRegistry, so a call by name on it has no method table to look in.
struct Unregistered : Component {};

struct Registered {
  Registered() { TypeRegistry::Register<Timer>("Timer"); }
};
// The constructor does the work: it runs during static initialisation, so Timer is known by name
// before a test asks for it.
const Registered registered;

class Invokes : public ::testing::Test {
 protected:
  void SetUp() override {
    AsyncScheduler::ResetForTests();
    host.EmptyScene();
    go = GameObject::Create("timer");
    timer = go->AddComponent<Timer>();
  }
  void TearDown() override { AsyncScheduler::ResetForTests(); }

  testing_host::TestHost host;
  GameObject* go = nullptr;
  Timer* timer = nullptr;
  static constexpr float kDt = 0.0625f;  // exact in binary: 16 frames a second
};

TEST_F(Invokes, InvokeCallsOnceAfterTheDelayOnScaledTime) {
  struct Case {
    const char* name;
    float delay;
    std::vector<float> scales;  // timeScale before each frame; the last repeats
    // At half speed a frame adds 0.03125 s, so 0.25 s takes 8 frames. With the stop, frame 1 adds
    // 0.0625 s, frames 2 to 4 add nothing, and frames 5 to 7 add the missing 0.1875 s.
    int expectedFrame;
  } cases[] = {
      {"quarter second", 0.25f, {1}, 4},
      {"zero delay runs in the first Async stage", 0.0f, {1}, 1},
      {"time stopped for three frames", 0.25f, {1, 0, 0, 0, 1}, 7},
      {"half speed", 0.25f, {0.5f}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AsyncScheduler::ResetForTests();
    // Each row counts its frames from zero; without this reset expectedFrame would be off by the
    // rows before it.
    Engine::ResetForTests();
    timer->fired.clear();
    timer->Invoke("Fire", c.delay);
    EXPECT_TRUE(timer->IsInvoking("Fire"));
    for (int f = 1; f <= 20; ++f) {
      Time::timeScale = c.scales[std::min<size_t>(f - 1, c.scales.size() - 1)];
      host.Step(1, kDt);
    }
    // The 20 frames go well past the latest expected one, 8, so a second call would show up as an
    // extra entry.
    EXPECT_EQ(timer->fired, std::vector<int>{c.expectedFrame});
    EXPECT_FALSE(timer->IsInvoking("Fire"));
  }
}

TEST_F(Invokes, InvokeRepeatingFirstAfterTheDelayThenAtItsRate) {
  // 0.125 s is 2 frames and 0.25 s is 4, hence calls in frames 2, 6 and 10.
  timer->InvokeRepeating("Fire", 0.125f, 0.25f);
  host.Step(12, kDt);
  EXPECT_EQ(timer->fired, (std::vector<int>{2, 6, 10}));
  EXPECT_TRUE(timer->IsInvoking("Fire"));
  timer->CancelInvoke("Fire");
  // Frames 14 and 18 would be the next calls, and both fall within these 8 frames.
  host.Step(8, kDt);
  EXPECT_EQ(timer->fired.size(), 3u);
  EXPECT_FALSE(timer->IsInvoking("Fire"));
}

TEST_F(Invokes, CancelInvokeByNameLeavesTheOthersAndWithoutNameDropsAll) {
  timer->Invoke("Fire", 0.125f);
  timer->Invoke("Other", 0.125f);
  timer->CancelInvoke("Fire");
  host.Step(4, kDt);
  EXPECT_TRUE(timer->fired.empty());
  EXPECT_EQ(timer->others, 1);

  timer->Invoke("Fire", 0.125f);
  // Left alive, this would raise `others` from the first of the next four frames on.
  timer->InvokeRepeating("Other", 0.0f, 0.0625f);
  timer->CancelInvoke();
  host.Step(4, kDt);
  EXPECT_TRUE(timer->fired.empty());
  EXPECT_EQ(timer->others, 1);
}

TEST_F(Invokes, InvokedMethodMayScheduleItselfAgain) {
  timer->reinvoke = true;
  timer->Invoke("Fire", 0.25f);
  host.Step(12, kDt);
  EXPECT_EQ(timer->fired, (std::vector<int>{4, 8, 12}));
}

TEST_F(Invokes, KeepRunningWhileDisabledOrInactiveButStopWhenDestroyed) {
  timer->InvokeRepeating("Fire", 0.0625f, 0.0625f);
  timer->set_enabled(false);
  host.Step(2, kDt);
  go->SetActive(false);
  host.Step(2, kDt);
  EXPECT_EQ(timer->fired.size(), 4u);
  go->SetActive(true);
  Destroy(go);
  host.Step(1, kDt);  // destroyed at the end of this frame; its call in this frame still happens
  host.Step(3, kDt);
  EXPECT_EQ(InvokeQueue::count(), 0u);
}

TEST_F(Invokes, UnknownMethodLogsTheTypeAndTheName) {
  timer->Invoke("Explode", 0.1f);
  EXPECT_TRUE(host.log().Contains("Timer", LogLevel::Error));
  EXPECT_TRUE(host.log().Contains("\"Explode\"", LogLevel::Error));
  EXPECT_FALSE(timer->IsInvoking("Explode"));

  auto* plain = go->AddComponent<Unregistered>();
  plain->Invoke("Anything", 0.1f);
  EXPECT_TRUE(host.log().Contains("Unregistered", LogLevel::Error));
}

TEST_F(Invokes, RepeatRateOfZeroIsRefusedInsteadOfFiringEveryFrame) {
  timer->InvokeRepeating("Fire", 0.0f, 0.0f);
  host.Step(3, kDt);
  EXPECT_TRUE(timer->fired.empty());
  // A single error after three frames shows the refusal is logged by the call, not once per frame.
  EXPECT_EQ(host.log().Count(LogLevel::Error), 1u);
}

TEST_F(Invokes, ExceptionInAnInvokedMethodIsLoggedAndOtherCallsGoOn) {
  // Both calls are due in frame 1, so Fire's entry for frame 1 shows that the throw did not cut
  // the stage short.
  timer->Invoke("Fail", 0.0f);
  timer->Invoke("Fire", 0.0f);
  host.Step(1, kDt);
  EXPECT_TRUE(host.log().Contains("allowed load without an operation", LogLevel::Error));
  EXPECT_EQ(timer->fired, std::vector<int>{1});
}

}  // namespace
