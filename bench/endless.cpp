// One frame of the endless level under a standing crowd: 50, 150 or 300 enemies of the five kinds
// (sabre soldier, spearman, archer, shield bearer, ninja in turn) spread over the floor, all awake
// and pursuing the swordsman while he holds his breath. Every frame runs the whole loop, simulated
// only: clocks, controller, the state machines on the enemy clock, the crowd, physics with body and
// zone colliders, animators and particles. Nothing is drawn.
//
// The crowd is kept as it is: the factory is held (the level's isStop) so no batch joins, and the
// swordsman cannot be hurt, so no hit, death or respawn changes the scene. Now and then (outside the
// timing) the enemies are put back on their spots so the frames measured stay a pursuit rather than
// a crowd standing round him.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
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
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "level/LevelManager.h"

using namespace engine;
using namespace crowd_bench;

namespace {

/// Frames between two resets of the enemies' places.
constexpr int kFramesPerRound = 150;
/// Where the swordsman stands in the endless level; nobody is placed this close to him.
const Vector2 kPlayerStart(-5.0f, 0.0f);
constexpr float kClearAroundPlayer = 5.0f;

const char* const kKinds[] = {"templates/sabre_soldier.json", "templates/spearman.json", "templates/archer.json",
                              "templates/shield_bearer.json", "templates/ninja.json"};

/// The crowd size the scene holds now (0: not loaded).
int& Loaded() {
  static int n = 0;
  return n;
}

/// A point of open floor: on the mesh (its nearest mesh point is the point itself), away from him.
bool OpenFloor(const NavMeshSurface& surface, Vector2 p) {
  if (Vector2::Distance(p, kPlayerStart) < kClearAroundPlayer) return false;
  Vector2 on;
  return surface.SamplePosition(p, 0.5f, on) && Vector2::Distance(on, p) < 0.01f;
}

void BuildEndless(int enemies) {
  if (Loaded() == enemies) {
    ResetRound();
    return;
  }
  OpenHeadless();
  Spots().clear();
  TweenManager::ResetForTests();
  AsyncScheduler::ResetForTests();
  if (Loaded() != 0) SceneManager::UnloadAll();
  Input::Reset();  // the last crowd's held pointer would not press afresh
  Engine::ResetForTests();
  Random::InitState(11);
  SceneManager::LoadScene("Endless");
  LevelManager* level = LevelManager::Instance();
  if (!level) std::abort();
  level->isStop = true;  // the factory's batches stay away
  for (int i = 0; i < 70; ++i) Engine::Frame(kFrame, false);  // the mesh, and the gathering cooldown
  CharacterController::Instance()->cantHurt = true;

  NavMeshSurface* surface = NavMeshSurface::For(&SceneManager::GetActiveScene());
  if (!surface || !surface->hasNavMesh()) std::abort();
  std::vector<TemplateRef> kinds;
  for (const char* k : kKinds) kinds.push_back(Template::Load(k));
  Transform* parent = GameObject::Find("Enemies")->transform();
  std::vector<Enemy*> made = FindObjectsOfType<Enemy>();  // none in the scene's file, but be sure
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-15.0f, 15.0f), y(-8.0f, 8.0f), turn(0, 360);
  int next = 0;
  while (static_cast<int>(made.size()) < enemies) {
    Vector2 p(x(rng), y(rng));
    if (!OpenFloor(*surface, p)) continue;
    GameObject* g = Instantiate(kinds[next++ % 5], Vector3(p.x, p.y, 0), Quaternion::Euler(0, 0, turn(rng)), parent);
    made.push_back(g->GetComponent<Enemy>());
  }
  for (int i = 0; i < 3; ++i) Engine::Frame(kFrame, false);  // agents join the crowd on the mesh
  for (Enemy* e : made) {
    e->pursuitDistance = 100;  // as the factory's enemies are: every one of them comes
    e->isTrigger = true;
    Spots().push_back({e, e->transform()->position()});
  }
  PressAndHold(Vector2(5, 3));
  Loaded() = enemies;
}

int Alive() {
  int n = 0;
  for (Spot& s : Spots())
    if (s.enemy && !s.enemy->isDie) ++n;
  return n;
}

void BM_EndlessFrame(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  BuildEndless(enemies);
  CharacterController* player = CharacterController::Instance();
  const double pursuingAtRoundEnd = TimedFrames(state, kFramesPerRound, false);
  if (player->state != CharacterState::In) state.SkipWithError("the swordsman stopped gathering");
  if (Alive() != enemies) state.SkipWithError("the crowd changed: enemies died");
  state.counters["enemiesAlive"] = Alive();
  state.counters["inContainer"] = static_cast<double>(GameObject::Find("Enemies")->transform()->childCount());
  state.counters["pursuingAtRoundEnd"] = pursuingAtRoundEnd;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EndlessFrame)
    ->Arg(50)
    ->Arg(150)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench_timing::Steady);

}  // namespace

int main(int argc, char** argv) { return crowd_bench::RunAll(argc, argv); }
