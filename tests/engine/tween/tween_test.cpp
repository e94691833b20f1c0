// Tweens driven through real frames: easing against known values, loops, clocks, delays, timer
// tweens, killing, destroyed targets, callbacks that start and kill tweens, Transform forms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/async/AsyncScheduler.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

// Runs tweens frame by frame and compares the fields they drive with values worked out by hand.
// Gauge is the animated target: tweens read and write its fields through small getter and setter
// functions, and its hook lets a test run code in the middle of a frame. Tweens live in the static
// TweenManager, which the tests share, so the fixture clears it around each test. Most checks
// count frames of a fixed length, so a duration maps to a whole number of steps.
struct Gauge : Component {
  float value = 0;
  Vector2 offset;
  Color tint = Color::white();
  std::function<void()> onUpdate;
  void Update() override {
    // An unset std::function throws when called, and only one test sets this hook.
    if (onUpdate) onUpdate();
  }
};

struct Registered {
  Registered() { TypeRegistry::Register<Gauge>("Gauge"); }
};
// A namespace-scope object, so the type is registered during static initialisation, before main
// starts the tests.
const Registered registered;

// Sixteen steps add up to exactly 1.0 with no rounding, which lets the tests say on which frame a
// tween ends and compare end values with EXPECT_EQ.
constexpr float kDt = 0.0625f;  // exact in binary: 16 frames a second

// The first argument is the target that Kill and IsTweening match on. The two lambdas hold the
// same pointer raw, so they are valid only while the component lives.
Tween* TweenValue(Gauge* g, float to, float seconds) {
  return Tween::To(g, [g] { return g->value; }, [g](float v) { g->value = v; }, to, seconds);
}

class Tweens : public ::testing::Test {
 protected:
  void SetUp() override {
    TweenManager::ResetForTests();
    AsyncScheduler::ResetForTests();
    host.EmptyScene();
    go = GameObject::Create("gauge");
    gauge = go->AddComponent<Gauge>();
  }
  // Drops leftover tweens while the host still exists; gtest destroys the fixture's members only
  // after TearDown.
  void TearDown() override { TweenManager::ResetForTests(); }

  testing_host::TestHost host;
  GameObject* go = nullptr;
  Gauge* gauge = nullptr;
};

// Eight frames are half of the one-second tween. OutQuad there gives 1 - 0.5^2 = 0.75 and OutQuint
// 1 - 0.5^5 = 0.96875.
TEST_F(Tweens, EasedValueAtHalfTimeMatchesTheCurve) {
  struct Case {
    Ease ease;
    float atHalf;
  } cases[] = {
      {Ease::Linear, 0.5f},       {Ease::OutQuad, 0.75f},       {Ease::InQuad, 0.25f},
      {Ease::InOutQuad, 0.5f},    {Ease::OutCubic, 0.875f},     {Ease::InCubic, 0.125f},
      {Ease::OutQuint, 0.96875f}, {Ease::InQuint, 0.03125f},    {Ease::OutSine, std::sqrt(0.5f)},
      {Ease::InSine, 1.0f - std::sqrt(0.5f)},                   {Ease::InOutSine, 0.5f},
      {Ease::OutExpo, 0.96875f},  {Ease::InExpo, 0.03125f},     {Ease::InOutCubic, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Easing::Name(c.ease));
    // All cases drive the same gauge, so a tween left over from a failed case would write over the
    // next one's value.
    TweenManager::ResetForTests();
    gauge->value = 0;
    TweenValue(gauge, 1.0f, 1.0f)->SetEase(c.ease);
    host.Step(8, kDt);
    EXPECT_NEAR(gauge->value, c.atHalf, 1e-5f);
    host.Step(8, kDt);
    EXPECT_EQ(gauge->value, 1.0f) << "ends exactly on the end value";
    EXPECT_EQ(TweenManager::activeCount(), 0);
  }
}

TEST_F(Tweens, DefaultEaseIsQuadraticOutAndTheStartIsReadWhenTheTweenStarts) {
  gauge->value = 2;
  Tween* t = TweenValue(gauge, 6.0f, 1.0f);
  EXPECT_EQ(t->ease(), Ease::OutQuad);
  gauge->value = 4;  // changed before the first update: the tween starts from here
  host.Step(8, kDt);
  // Starts at 4 and covers 0.75 of the 2 units left, giving 5.5. A start read at creation would
  // give 2 + 4 * 0.75 = 5.
  EXPECT_NEAR(gauge->value, 4 + 2 * 0.75f, 1e-5f);
}

TEST_F(Tweens, YoyoPlaysEveryOtherLoopBackwardsAndRestartJumpsBack) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    // A sample that falls on a loop boundary belongs to the next loop, so restart reads 0 at 0.5
    // s, but the last loop stays on its end value. The extra sample after the end shows that the
    // value holds.
    std::vector<float> samples;  // value after each 0.25 s (linear, 0 -> 1 over 0.5 s)
    int completes;
  } cases[] = {
      {"yoyo x3", 3, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}, 1},
      {"yoyo x2 ends at the start", 2, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f}, 1},
      {"restart x2", 2, LoopType::Restart, {0.5f, 0.0f, 0.5f, 1.0f, 1.0f}, 1},
      {"yoyo forever", -1, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenManager::ResetForTests();
    gauge->value = 0;
    int completes = 0;
    // OnComplete fires once for the whole set of loops, not once per loop, and an endless tween
    // never reaches it.
    TweenValue(gauge, 1.0f, 0.5f)->SetEase(Ease::Linear)->SetLoops(c.loops, c.type)->OnComplete([&] { ++completes; });
    std::vector<float> seen;
    for (size_t i = 0; i < c.samples.size(); ++i) {
      host.Step(4, kDt);
      seen.push_back(gauge->value);
    }
    ASSERT_EQ(seen.size(), c.samples.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.samples[i], 1e-5f) << "sample " << i;
    EXPECT_EQ(completes, c.completes);
  }
}

TEST_F(Tweens, UnscaledTweensRunWhileTimeIsStoppedAndScaledOnesStandStill) {
  Gauge* other = GameObject::Create("other")->AddComponent<Gauge>();
  // SetUpdate(true) puts the tween on the unscaled clock.
  TweenValue(gauge, 1.0f, 1.0f)->SetEase(Ease::Linear)->SetUpdate(true);
  TweenValue(other, 1.0f, 1.0f)->SetEase(Ease::Linear);
  Time::timeScale = 0;
  host.Step(8, kDt);
  EXPECT_NEAR(gauge->value, 0.5f, 1e-5f);
  EXPECT_EQ(other->value, 0.0f);
  Time::timeScale = 0.5f;
  host.Step(8, kDt);
  EXPECT_EQ(gauge->value, 1.0f);
  // Only the second batch of frames moves the scaled tween: 0.5 s at half speed is 0.25.
  EXPECT_NEAR(other->value, 0.25f, 1e-5f);
}

TEST_F(Tweens, DelayHoldsTheValueThenCarriesTheRestOfTheFrameIntoTheTween) {
  gauge->value = 0;
  TweenValue(gauge, 1.0f, 1.0f)->SetEase(Ease::Linear)->SetDelay(0.25f);
  host.Step(4, kDt);
  EXPECT_EQ(gauge->value, 0.0f);
  // Twelve frames have now passed, 0.75 s; less the 0.25 s delay, the tween is half way.
  host.Step(8, kDt);
  EXPECT_NEAR(gauge->value, 0.5f, 1e-5f);
}

TEST_F(Tweens, TweenStartedDuringAFrameCountsFromTheNextFrame) {
  gauge->onUpdate = [this] {
    // The frame check makes this start one tween only, from inside the first frame's Update.
    if (Time::frameCount == 1) TweenValue(gauge, 1.0f, 0.25f)->SetEase(Ease::Linear);
  };
  host.Step(1, kDt);
  EXPECT_EQ(gauge->value, 0.0f);
  // Three of the tween's four frames give 0.75. Had the starting frame counted too, the value
  // would already be 1.
  host.Step(3, kDt);
  EXPECT_NEAR(gauge->value, 0.75f, 1e-5f);
  host.Step(1, kDt);
  EXPECT_EQ(gauge->value, 1.0f);
}

TEST_F(Tweens, DelayedCallWaitsOnItsClock) {
  struct Case {
    bool unscaled;
    float scale;
    // 0.5 s is 8 frames at full speed and 16 at half speed; -1 means the call never fired.
    int expectedFrame;
  } cases[] = {{false, 1, 8}, {false, 0.5f, 16}, {true, 0, 8}, {false, 0, -1}};
  for (const Case& c : cases) {
    TweenManager::ResetForTests();
    // The expected frames are absolute numbers, so the frame counter has to start afresh for each
    // case.
    Engine::ResetForTests();
    int firedAt = -1;
    Tween::DelayedCall(0.5f, [&] { firedAt = Time::frameCount; }, c.unscaled);
    // Set after the call is scheduled: the scale is applied as frames pass, not captured at
    // creation.
    Time::timeScale = c.scale;
    host.Step(20, kDt);
    EXPECT_EQ(firedAt, c.expectedFrame) << "unscaled " << c.unscaled << " scale " << c.scale;
  }
}

TEST_F(Tweens, KillAllCancelsPendingTimersOrCompletesEverything) {
  int fired = 0;
  Tween::DelayedCall(0.5f, [&] { ++fired; });
  TweenValue(gauge, 1.0f, 1.0f);
  host.Step(2, kDt);
  // The count covers the timer as well as the value tween; neither is completed.
  EXPECT_EQ(TweenManager::KillAll(), 2);
  host.Step(20, kDt);
  EXPECT_EQ(fired, 0);
  EXPECT_LT(gauge->value, 1.0f);

  Tween::DelayedCall(0.5f, [&] { ++fired; });
  TweenValue(gauge, 3.0f, 1.0f);
  // Completing happens inside the call: the timer fires and the value lands on its end before
  // another frame runs. The frames stepped afterwards show that the timer does not fire twice.
  TweenManager::KillAll(true);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(gauge->value, 3.0f);
  host.Step(20, kDt);
  EXPECT_EQ(fired, 1);
}

TEST_F(Tweens, DestroyedTargetEndsItsTweensWithoutTouchingIt) {
  bool completed = false;
  TweenValue(gauge, 1.0f, 1.0f)->OnComplete([&] { completed = true; });
  Tween::To(gauge, [g = gauge] { return g->tint; }, [g = gauge](Color c) { g->tint = c; }, Color::clear(), 1.0f);
  host.Step(2, kDt);
  EXPECT_TRUE(TweenManager::IsTweening(gauge));
  // Ending through a destroyed target is not a completion, so OnComplete stays silent.
  Destroy(go);
  host.Step(20, kDt);  // the setters capture the freed component raw: they must not run
  EXPECT_FALSE(completed);
  EXPECT_EQ(TweenManager::activeCount(), 0);
}

TEST_F(Tweens, KillByTargetEndsOnlyThatTargetsTweens) {
  Gauge* other = GameObject::Create("other")->AddComponent<Gauge>();
  TweenValue(gauge, 1.0f, 1.0f);
  Tween::To(gauge, [g = gauge] { return g->offset; }, [g = gauge](Vector2 v) { g->offset = v; }, Vector2(4, 2), 1.0f);
  TweenValue(other, 1.0f, 1.0f);
  // Both tweens go, although they drive different fields, because matching is by target. No frame
  // has run yet, so the value is still 0 later on.
  EXPECT_EQ(TweenManager::Kill(gauge), 2);
  EXPECT_FALSE(TweenManager::IsTweening(gauge));
  EXPECT_TRUE(TweenManager::IsTweening(other));
  host.Step(16, kDt);
  EXPECT_EQ(gauge->value, 0.0f);
  EXPECT_EQ(other->value, 1.0f);

  TweenValue(gauge, 5.0f, 1.0f);
  TweenManager::Kill(gauge, true);
  EXPECT_EQ(gauge->value, 5.0f);
}

TEST_F(Tweens, CallbacksMayStartAndKillTweensIncludingTheirOwn) {
  // A chain: each completion starts the next leg; a leg's update kills an unrelated tween.
  Gauge* victim = GameObject::Create("victim")->AddComponent<Gauge>();
  // Ten seconds is far longer than the frames stepped here, so only the kill can end this tween.
  TweenValue(victim, 100.0f, 10.0f);
  std::vector<int> legs;
  // The function captures itself by reference to start the next leg, so it must outlive the
  // tweens. The leg number is copied into the completion because the parameter is gone by then.
  std::function<void(int)> leg = [&](int n) {
    TweenValue(gauge, static_cast<float>(n), 0.25f)
        ->SetEase(Ease::Linear)
        ->OnUpdate([&] { TweenManager::Kill(victim); })
        ->OnComplete([&, n] {
          legs.push_back(n);
          if (n < 3) leg(n + 1);
        });
  };
  leg(1);
  host.Step(16, kDt);
  EXPECT_EQ(legs, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(gauge->value, 3.0f);
  EXPECT_FALSE(TweenManager::IsTweening(victim));

  // Killing everything from inside a completion, the completing tween included.
  int fired = 0;
  // Both short timers fall due on the second frame. The first one's KillAll must also stop the
  // second, which the same update has yet to reach.
  Tween::DelayedCall(0.125f, [&] {
    ++fired;
    TweenManager::KillAll();
  });
  Tween::DelayedCall(0.125f, [&] { ++fired; });  // due in the same update, after the first
  // Due after 16 frames, within the 20 stepped, so it would raise the count if it had survived.
  Tween::DelayedCall(1.0f, [&] { ++fired; });
  host.Step(20, kDt);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(TweenManager::activeCount(), 0);
}

TEST_F(Tweens, HandleReadsNullOnceItsTweenEndedEvenWhenTheStorageIsReused) {
  TweenHandle h = TweenValue(gauge, 1.0f, 0.125f);
  EXPECT_TRUE(h);
  host.Step(2, kDt);
  EXPECT_FALSE(h);
  TweenHandle again = TweenValue(gauge, 2.0f, 1.0f);  // most likely the same storage
  // A handle that compared addresses alone would come back to life here and refer to the new
  // tween.
  EXPECT_FALSE(h);
  EXPECT_TRUE(again);
  again.Kill();
  EXPECT_FALSE(TweenManager::IsTweening(gauge));
}

TEST_F(Tweens, FromStartsFromTheGivenValueAndCurveEasesLikeADesignerCurve) {
  TweenValue(gauge, 1.0f, 1.0f)->From(0.5f)->SetEase(Ease::Linear);
  host.Step(8, kDt);
  // From 0.5 to 1, half way is 0.75; starting from the gauge's own 0 would give 0.5.
  EXPECT_NEAR(gauge->value, 0.75f, 1e-5f);

  TweenManager::ResetForTests();
  gauge->value = 0;
  // A step curve: nothing until half time, then all the way.
  AnimationCurve step({Keyframe{0, 0, 0, INFINITY}, Keyframe{0.5f, 1, 0, 0}, Keyframe{1, 1, 0, 0}});
  // The curve's output is the fraction of the way to the end value. The infinite tangent holds 0
  // up to the key at 0.5, so frame 7 (0.4375 s) reads 0 and frame 8 reads 1 * 10.
  TweenValue(gauge, 10.0f, 1.0f)->SetEase(step);
  host.Step(7, kDt);
  EXPECT_EQ(gauge->value, 0.0f);
  host.Step(1, kDt);
  EXPECT_NEAR(gauge->value, 10.0f, 1e-4f);
}

TEST_F(Tweens, ColorAndVectorTweensBlendEveryComponent) {
  gauge->tint = Color(1, 1, 1, 1);
  Tween::To(gauge, [g = gauge] { return g->tint; }, [g = gauge](Color c) { g->tint = c; }, Color(0, 0.5f, 1, 0), 1.0f)
      ->SetEase(Ease::Linear);
  Tween::To(gauge, [g = gauge] { return g->offset; }, [g = gauge](Vector2 v) { g->offset = v; }, Vector2(-4, 8), 1.0f)
      ->SetEase(Ease::Linear);
  // A quarter of the way: green goes from 1 towards 0.5 and reads 0.875, while blue has equal ends
  // and must stay at 1.
  host.Step(4, kDt);
  EXPECT_NEAR(gauge->tint.r, 0.75f, 1e-5f);
  EXPECT_NEAR(gauge->tint.g, 0.875f, 1e-5f);
  EXPECT_NEAR(gauge->tint.b, 1.0f, 1e-5f);
  EXPECT_NEAR(gauge->tint.a, 0.75f, 1e-5f);
  EXPECT_NEAR(gauge->offset.x, -1.0f, 1e-5f);
  EXPECT_NEAR(gauge->offset.y, 2.0f, 1e-5f);
}

TEST_F(Tweens, TransformFormsMoveScaleAndTurnTheShortWay) {
  Transform* t = go->transform();
  Transform* child = GameObject::Create("child", t)->transform();
  t->set_position({2, 0, 0});
  DOMove(t, {10, 4, 0}, 1.0f)->SetEase(Ease::Linear);
  DOScale(t, 0.8f, 1.0f)->SetEase(Ease::Linear);
  // The child is read in local space, so its parent's move and scale do not enter into the
  // expected numbers.
  DOLocalMove(child, {0, 2, 0}, 1.0f)->SetEase(Ease::Linear);
  // 0 -> 270 degrees about z: the short way is -90, so half way is -45 (read back as 315).
  DOLocalRotate(child, {0, 0, 270}, 1.0f)->SetEase(Ease::Linear);
  host.Step(8, kDt);
  EXPECT_NEAR(t->position().x, 6.0f, 1e-4f);
  EXPECT_NEAR(t->position().y, 2.0f, 1e-4f);
  EXPECT_NEAR(t->localScale().x, 0.9f, 1e-4f);
  EXPECT_NEAR(child->localPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(child->localEulerAngles().z, 315.0f, 1e-2f);
  host.Step(8, kDt);
  EXPECT_NEAR(child->localEulerAngles().z, 270.0f, 1e-2f);
  EXPECT_TRUE(TweenManager::IsTweening(t) == false);

  DORotate(t, {0, 0, 90}, 0.5f)->SetEase(Ease::Linear);
  host.Step(4, kDt);
  EXPECT_NEAR(t->eulerAngles().z, 45.0f, 1e-2f);
  // Destroyed half way through the half-second turn, so the tween still has frames left to run.
  Destroy(go);  // the transform's tweens end with it
  host.Step(8, kDt);
  EXPECT_EQ(TweenManager::activeCount(), 0);
}

TEST_F(Tweens, ExceptionInASetterEndsThatTweenOnly) {
  // The value first passes 0.3 on frame 5, at 0.3125. This tween is created before the healthy
  // one, which must still reach its end.
  Tween::To(gauge, [] { return 0.0f; }, [](float v) { if (v > 0.3f) throw std::runtime_error("bad material"); }, 1.0f,
            1.0f)
      ->SetEase(Ease::Linear);
  TweenValue(gauge, 1.0f, 1.0f)->SetEase(Ease::Linear);
  host.Step(16, kDt);
  EXPECT_EQ(gauge->value, 1.0f);
  EXPECT_TRUE(host.log().Contains("bad material", LogLevel::Error));
  // One error shows that the tween ended at its first throw; had it gone on, frames 5 to 16 would
  // have logged twelve.
  EXPECT_EQ(host.log().Count(LogLevel::Error), 1u);
}

}  // namespace
