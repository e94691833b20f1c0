// Navigation in a 60 x 60 level with 40 wall pieces: one crowd update (Stage::Animate's navigation
// step) with 50, 200 and 500 agents walking to destinations across the level, and the build of
// the level's mesh.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsTypes.h"

using namespace engine;

namespace {

constexpr float kHalf = 30.0f;
constexpr float kDt = 1.0f / 60.0f;

// Places the walls before the surface is built, since the mesh is made from what stands in the
// scene at that moment. The generator comes in by reference and the callers go on drawing from it,
// so one extra draw here also moves every later agent and destination.
NavMeshSurface* BuildLevel(std::mt19937& rng) {
  RegisterPhysicsTypes();
  RegisterNavTypes();
  SceneManager::CreateEmpty("NavBench");
  // Wall centres stay 3 inside the edge because the longest piece is 6: at 27 it reaches 27 + 3 =
  // 30, just the border.
  std::uniform_real_distribution<float> pos(-kHalf + 3, kHalf - 3), len(1.0f, 6.0f);
  for (int i = 0; i < 40; ++i) {
    GameObject* g = GameObject::Create("wall");
    g->set_layer(8);
    g->transform()->set_position({pos(rng), pos(rng), 0});
    bool tall = i % 2 == 0;
    g->AddComponent<BoxCollider2D>()->set_size(tall ? Vector2(0.8f, len(rng)) : Vector2(len(rng), 0.8f));
  }
  auto* s = GameObject::Create("Level")->AddComponent<NavMeshSurface>();
  s->size = {2 * kHalf, 2 * kHalf};
  s->buildOnEnable = false;
  if (!s->BuildNavMesh()) std::abort();
  return s;
}

// Draws points until one lies within 0.5 of the mesh, then returns the position SamplePosition
// wrote. It needs a built mesh: with nothing walkable the loop would not end.
Vector3 Walkable(NavMeshSurface* s, std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(-kHalf, kHalf);
  Vector2 out;
  while (!s->SamplePosition({pos(rng), pos(rng)}, 0.5f, out)) {
  }
  return {out.x, out.y, 0};
}

void BM_CrowdUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(11);
  NavMeshSurface* s = BuildLevel(rng);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < n; ++i) {
    GameObject* g = GameObject::Create("agent");
    g->transform()->set_position(Walkable(s, rng));
    auto* a = g->AddComponent<NavMeshAgent>();
    a->set_updateRotation(false);
    a->set_updateUpAxis(false);
    agents.push_back(a);
  }
  auto retarget = [&] {
    for (NavMeshAgent* a : agents) a->SetDestination(Walkable(s, rng));
  };
  NavMeshAgent::UpdateAll(kDt);  // agents join the crowd
  retarget();
  for (int i = 0; i < 30; ++i) NavMeshAgent::UpdateAll(kDt);  // paths planned, agents under way
  int frame = 0;
  for (auto _ : state) {
    // The count starts at 1, so the agents keep the destinations given above until iteration 240.
    // Only choosing the new ones is untimed; whatever UpdateAll does with them is measured.
    if (++frame % 240 == 0) {  // new destinations every 4 s keep them walking
      state.PauseTiming();
      retarget();
      state.ResumeTiming();
    }
    NavMeshAgent::UpdateAll(kDt);
  }
  // Shows whether the figure really is for a moving crowd: an agent at 0.1 units per second or
  // slower counts as standing.
  int walking = 0;
  for (NavMeshAgent* a : agents) walking += a->velocity().magnitude() > 0.1f ? 1 : 0;
  state.counters["agents"] = s->agentCount();
  state.counters["walkingAtEnd"] = walking;
  SceneManager::UnloadAll();
}
BENCHMARK(BM_CrowdUpdate)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

// BuildLevel has already built the mesh once, untimed, so each iteration is a rebuild over the
// same 40 walls.
void BM_BuildLevelMesh(benchmark::State& state) {
  std::mt19937 rng(11);
  NavMeshSurface* s = BuildLevel(rng);
  for (auto _ : state) {
    if (!s->BuildNavMesh()) std::abort();
  }
  state.counters["polygons"] = s->polygonCount();
  SceneManager::UnloadAll();
}
BENCHMARK(BM_BuildLevelMesh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
