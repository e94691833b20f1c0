// One frame of the boss's arena (Level_10) while the boss fights: its state machine, its charge with
// the aim line and arrows replanned every frame, its bank-shot searches (up to 73 plans a pass), its
// run with the strike cast and afterimages, and the whole frame loop round them. The swordsman stands
// in the hall and cannot be hurt, so the boss attacks on and on; each round (outside the timing) puts
// both back on their marks. The argument is the boss's health, which picks its attack: 9 the straight
// dash, 5 the bank shot, 2 the two-wall bank shot. "Drawn" also renders the frame in software at 1280x720.
#include <benchmark/benchmark.h>

#include "CrowdBench.h"
#include "SteadyTiming.h"
#include "combat/BossController.h"
#include "combat/BossEnemy.h"
#include "combat/CharacterController.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"

using namespace engine;
using crowd_bench::kFrame;

namespace {

constexpr int kFramesPerRound = 300;
const Vector3 kBossMark(7.0f, 0.0f, 0.0f);
const Vector3 kPlayerMark(-1.0f, 2.5f, 0.0f);

BossEnemy* Boss() { return FindObjectOfType<BossEnemy>(); }

void PutBack(int health) {
  BossEnemy* boss = Boss();
  CharacterController* player = CharacterController::Instance();
  boss->transform()->set_position(kBossMark);
  player->transform()->set_position(kPlayerMark);
  Physics2D::SyncTransforms();
  boss->health = health;
  boss->canGetDamageAbove = true;
  player->cantHurt = true;
  player->health = 1000;
}

void BuildArena(int health) {
  static bool built = false;
  if (!built) {
    built = true;
    crowd_bench::OpenHeadless();
    TweenManager::ResetForTests();
    AsyncScheduler::ResetForTests();
    Engine::ResetForTests();
    Random::InitState(11);
    SceneManager::LoadScene("Level_10");
    for (int i = 0; i < 420; ++i) Engine::Frame(kFrame, false);  // past the title sequence
  }
  PutBack(health);
}

void Measure(benchmark::State& state, bool draw) {
  const int health = static_cast<int>(state.range(0));
  BuildArena(health);
  int frame = 0;
  long plans = 0;
  for (auto _ : state) {
    Input::BeginFrame();
    Engine::Frame(kFrame, draw);
    if (draw) Renderer::Present();
    if (++frame % kFramesPerRound == 0) {
      state.PauseTiming();
      PutBack(health);
      state.ResumeTiming();
    }
    if (BossController* bc = Boss()->bc.get(); bc && bc->state == CharacterState::In) ++plans;
  }
  BossEnemy* boss = Boss();
  if (!boss || boss->isDie) state.SkipWithError("the boss is gone");
  state.counters["attack"] = health > 6 ? 1 : health < 4 ? 3 : 2;
  state.counters["chargingFrames"] = benchmark::Counter(static_cast<double>(plans) / std::max(frame, 1));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BossFrame(benchmark::State& state) { Measure(state, false); }
BENCHMARK(BM_BossFrame)->Arg(9)->Arg(5)->Arg(2)->Unit(benchmark::kMillisecond)->Apply(bench_timing::Steady);

void BM_BossFrameDrawn(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_BossFrameDrawn)->Arg(9)->Arg(5)->Arg(2)->Unit(benchmark::kMillisecond)->Apply(bench_timing::Steady);

}  // namespace

int main(int argc, char** argv) { return crowd_bench::RunAll(argc, argv); }
