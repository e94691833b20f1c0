// One frame of the arena under load: 100 sabre soldiers pursuing the swordsman across the navigation
// mesh while he holds his breath (bullet time, the aim preview with its bounces, the camera pull-back).
// Every frame runs the whole loop: clocks, controller, 100 state machines turning on the enemy clock,
// the crowd, physics with their body and zone colliders, animators and particles. The soldiers are
// put back on their spots now and then (outside the timing) so the frames measured stay a pursuit
// rather than a crowd standing round the swordsman. "Drawn" also renders the frame in software at
// 1280x720, as a headless screenshot does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "CrowdBench.h"
#include "GameTypes.h"
#include "SteadyTiming.h"
#include "combat/CharacterController.h"
#include "enemies/Enemy.h"
#include "engine/app/Application.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"

using namespace engine;
using namespace crowd_bench;

namespace {

constexpr int kEnemies = 100;
/// Frames between two resets of the soldiers' places.
constexpr int kFramesPerRound = 150;

void BuildArena() {
  static bool built = false;
  if (built) {
    ResetRound();
    return;
  }
  built = true;
  OpenHeadless();
  TweenManager::ResetForTests();
  AsyncScheduler::ResetForTests();
  Engine::ResetForTests();
  Random::InitState(11);
  SceneManager::LoadScene("Arena");
  for (int i = 0; i < 70; ++i) Engine::Frame(kFrame, false);  // the mesh, and the gathering cooldown

  // The arena's own five, and 95 more on open floor around the room.
  std::vector<Enemy*> enemies = FindObjectsOfType<Enemy>();
  TemplateRef soldier = Template::Load("templates/sabre_soldier.json");
  Transform* parent = GameObject::Find("Enemies")->transform();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-13.5f, 13.5f), y(-7.5f, 7.5f), turn(0, 360);
  while (static_cast<int>(enemies.size()) < kEnemies) {
    Vector2 p(x(rng), y(rng));
    if (Vector2::Distance(p, Vector2(0, -2)) < 5.0f) continue;  // not on the swordsman
    GameObject* g = Instantiate(soldier, Vector3(p.x, p.y, 0), Quaternion::Euler(0, 0, turn(rng)), parent);
    enemies.push_back(g->GetComponent<Enemy>());
  }
  for (int i = 0; i < 3; ++i) Engine::Frame(kFrame, false);  // agents join the crowd on the mesh
  for (Enemy* e : enemies) {
    e->pursuitDistance = 100;  // as spawned soldiers are: every one of them comes
    Spots().push_back({e, e->transform()->position()});
  }
  PressAndHold(Vector2(6, 3));
}

void Measure(benchmark::State& state, bool draw) {
  BuildArena();
  CharacterController* player = CharacterController::Instance();
  const double pursuingAtRoundEnd = TimedFrames(state, kFramesPerRound, draw);
  if (player->state != CharacterState::In) state.SkipWithError("the swordsman stopped gathering");
  state.counters["enemies"] = static_cast<double>(Spots().size());
  state.counters["pursuingAtRoundEnd"] = pursuingAtRoundEnd;
  state.counters["timeScale"] = Time::timeScale;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ArenaFrame(benchmark::State& state) { Measure(state, false); }
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMillisecond)->Apply(bench_timing::Steady);

void BM_ArenaFrameDrawn(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_ArenaFrameDrawn)->Unit(benchmark::kMillisecond)->Apply(bench_timing::Steady);

}  // namespace

int main(int argc, char** argv) { return crowd_bench::RunAll(argc, argv); }
