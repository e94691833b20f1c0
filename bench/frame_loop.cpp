// Cost of one engine frame (Engine::Frame(1/60 s), headless, no rendering) under typical loads:
// many behaviours with an Update, many running tweens, many suspended tasks.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

struct EmptyUpdate : Component {
  void Update() override {}
};

struct Gauge : Component {
  float value = 0;
};

constexpr float kFrame = 1.0f / 60.0f;

void FreshScene() {
  Debug::SetConsole(false);
  TweenManager::ResetForTests();
  AsyncScheduler::ResetForTests();
  SceneManager::UnloadAll();
  Engine::ResetForTests();
  SceneManager::CreateEmpty("Bench");
}

void TearDown() {
  TweenManager::ResetForTests();
  AsyncScheduler::ResetForTests();
  SceneManager::UnloadAll();
}

// (a) 10,000 components with an empty Update, spread over 10,000 / range(0) objects.
void BM_FrameUpdates(benchmark::State& state) {
  const int perObject = static_cast<int>(state.range(0));
  const int objects = 10000 / perObject;
  FreshScene();
  for (int i = 0; i < objects; ++i) {
    GameObject* g = GameObject::Create("o");
    for (int k = 0; k < perObject; ++k) g->AddComponent<EmptyUpdate>();
  }
  Engine::Frame(kFrame);  // Awake/Start out of the way
  for (auto _ : state) Engine::Frame(kFrame);
  state.SetLabel(std::to_string(objects) + " objects x " + std::to_string(perObject));
  TearDown();
}
BENCHMARK(BM_FrameUpdates)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// (b) 10,000 running tweens of a float field (100 targets), looping forever so none ends.
void BM_FrameTweens(benchmark::State& state) {
  FreshScene();
  std::vector<Gauge*> gauges;
  for (int i = 0; i < 100; ++i) gauges.push_back(GameObject::Create("g")->AddComponent<Gauge>());
  for (int i = 0; i < 10000; ++i) {
    Gauge* g = gauges[i % gauges.size()];
    Tween::To(g, [g] { return g->value; }, [g](float v) { g->value = v; }, 1.0f, 0.5f + 0.001f * (i % 100))
        ->SetLoops(-1, LoopType::Yoyo)
        ->SetEase(i % 2 ? Ease::OutQuad : Ease::InOutSine);
  }
  Engine::Frame(kFrame);
  for (auto _ : state) Engine::Frame(kFrame);
  state.counters["tweens"] = TweenManager::activeCount();
  TearDown();
}
BENCHMARK(BM_FrameTweens)->Unit(benchmark::kMicrosecond);

// (b') 10,000 transforms each moved by a looping DOLocalMove (the setter marks the transform dirty).
void BM_FrameTransformTweens(benchmark::State& state) {
  FreshScene();
  for (int i = 0; i < 10000; ++i) {
    Transform* t = GameObject::Create("t")->transform();
    DOLocalMove(t, {static_cast<float>(i % 50), 3, 0}, 1.0f)->SetLoops(-1, LoopType::Yoyo);
  }
  Engine::Frame(kFrame);
  for (auto _ : state) Engine::Frame(kFrame);
  TearDown();
}
BENCHMARK(BM_FrameTransformTweens)->Unit(benchmark::kMicrosecond);

// 10,000 tasks each resuming once per frame.
Task EveryFrame(int* counter) {
  for (;;) {
    co_await NextFrame();
    ++*counter;
  }
}

void BM_FrameTasks(benchmark::State& state) {
  FreshScene();
  int counter = 0;
  for (int i = 0; i < 10000; ++i) EveryFrame(&counter);
  Engine::Frame(kFrame);
  for (auto _ : state) Engine::Frame(kFrame);
  benchmark::DoNotOptimize(counter);
  TearDown();
}
BENCHMARK(BM_FrameTasks)->Unit(benchmark::kMicrosecond);

// Baseline: an empty scene's frame.
void BM_FrameEmpty(benchmark::State& state) {
  FreshScene();
  for (auto _ : state) Engine::Frame(kFrame);
  TearDown();
}
BENCHMARK(BM_FrameEmpty)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
