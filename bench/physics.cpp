// Queries in a level of 200 wall pieces (boxes, pillars, L-shaped outlines, fences) with 60
// enemies: 1,000 ray casts as the bounce planner makes them (walls only, 20 units), 1,000 circle
// casts as the dash sweep makes them (radius 1.5, 5 units, enemies and walls), 1,000 circle
// overlaps, and one physics step with 100 sliding fragments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Layer numbers, turned into mask bits by the queries: 1 << 8 is 256 for walls, 1 << 6 is 64 for
// enemies, and both together are 320.
constexpr int kWall = 8, kEnemy = 6, kFragment = 10;
constexpr float kHalf = 50.0f;  // the level spans -50..50 in x and y

struct Cast {
  Vector2 origin, dir;
};

struct Level {
  std::vector<Cast> casts;
  int walls = 0;
};

// Builds the level on the first call and hands the same one back afterwards, so all the benchmarks
// share one scene and it must not be unloaded between them. Fragments pushed about by the step
// benchmark stay where they slid, but no query mask includes their layer, so the hit counts don't
// depend on the running order.
Level& Build() {
  static Level level;
  static bool built = false;
  if (built) return level;
  built = true;
  RegisterPhysicsTypes();
  SceneManager::CreateEmpty("PhysicsBench");
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-kHalf, kHalf), len(0.5f, 4.0f), angle(0, 360), unit(0, 1);
  auto place = [&](const char* name, int layer) {
    GameObject* g = GameObject::Create(name);
    g->set_layer(layer);
    g->transform()->set_position({pos(rng), pos(rng), 0});
    g->transform()->set_eulerAngles({0, 0, angle(rng)});
    return g;
  };
  // The 200 pieces come out as 100 boxes, 50 pillars, 25 corners (i % 8 is 3) and 25 fences (i % 8
  // is 7).
  for (int i = 0; i < 200; ++i) {
    switch (i % 4) {
      case 0:
      case 1:
        place("box", kWall)->AddComponent<BoxCollider2D>()->set_size({len(rng), len(rng)});
        break;
      case 2:
        place("pillar", kWall)->AddComponent<CircleCollider2D>()->set_radius(len(rng) * 0.5f);
        break;
      case 3:
        if (i % 8 == 3) {
          // The arms are 0.5 thick, and the added 1 keeps a at 1.5 or more so the outline stays an
          // L. With a = 3 the inner corner is at (2.5, 0.5).
          float a = len(rng) + 1.0f;
          place("corner", kWall)
              ->AddComponent<PolygonCollider2D>()
              ->set_points({{0, 0}, {a, 0}, {a, a}, {a - 0.5f, a}, {a - 0.5f, 0.5f}, {0, 0.5f}});
        } else {
          float a = len(rng);
          place("fence", kWall)->AddComponent<EdgeCollider2D>()->set_points({{-a, 0}, {0, 0.3f}, {a, 0}});
        }
        break;
    }
    ++level.walls;
  }
  for (int i = 0; i < 60; ++i) place("enemy", kEnemy)->AddComponent<CircleCollider2D>()->set_radius(0.5f);
  for (int i = 0; i < 100; ++i) {
    GameObject* g = place("fragment", kFragment);
    auto* rb = g->AddComponent<Rigidbody2D>();
    // Without gravity the fragments move only by the pushes they are given, and drag slows them
    // again.
    rb->set_gravityScale(0);
    rb->set_drag(5);
    rb->set_angularDrag(1);
    g->AddComponent<PolygonCollider2D>()->set_points({{-0.2f, -0.2f}, {0.25f, -0.1f}, {0.05f, 0.2f}});
  }
  // The colliders were placed through their transforms, and the queries run without a physics step
  // first, so the physics world has to be brought up to date here.
  Physics2D::SyncTransforms();
  for (int i = 0; i < 1000; ++i) {
    // A random angle over the full circle; its cosine and sine give a direction of length 1, so
    // the cast distances are in world units.
    float a = unit(rng) * 2 * 3.14159265f;
    level.casts.push_back({{pos(rng), pos(rng)}, {std::cos(a), std::sin(a)}});
  }
  return level;
}

void BM_Raycast1000(benchmark::State& state) {
  Level& level = Build();
  int hits = 0;
  for (auto _ : state) {
    // Reset on each pass, so after the loop it holds the hits of a single pass and dividing by the
    // 1,000 casts gives a share.
    hits = 0;
    for (const Cast& c : level.casts) hits += Physics2D::Raycast(c.origin, c.dir, 20.0f, 1 << kWall) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["walls"] = level.walls;
  state.counters["hitShare"] = hits / 1000.0;
  // The rate is casts per second, and kInvert turns it into seconds per cast: 1,000 iterations in
  // 2 s are 1,000,000 casts, which gives 0.000002.
  state.counters["perCast_us"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

void BM_CircleCastAll1000(benchmark::State& state) {
  Level& level = Build();
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Cast& c : level.casts)
      hits += Physics2D::CircleCastAll(c.origin, 1.5f, c.dir, 5.0f, (1 << kEnemy) | (1 << kWall)).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hitsPerCast"] = hits / 1000.0;
}
BENCHMARK(BM_CircleCastAll1000)->Unit(benchmark::kMicrosecond);

// Takes only the origins of the shared casts; their directions play no part in an overlap.
void BM_OverlapCircleAll1000(benchmark::State& state) {
  Level& level = Build();
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const Cast& c : level.casts) found += Physics2D::OverlapCircleAll(c.origin, 3.0f, 1 << kEnemy).size();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_OverlapCircleAll1000)->Unit(benchmark::kMicrosecond);

void BM_StepWith100Fragments(benchmark::State& state) {
  Build();
  std::vector<Rigidbody2D*> bodies;
  // Only the fragments were given a Rigidbody2D, so this gathers exactly those 100.
  for (GameObject* g : Scene::Active().AllObjects())
    if (auto* rb = g->GetComponent<Rigidbody2D>()) bodies.push_back(rb);
  int n = 0;
  for (auto _ : state) {
    // n is tested before it is raised, so the first step already has a push behind it; 100 steps
    // of 0.02 s make the 2 s.
    if (n++ % 100 == 0) {  // a new push every 2 s of simulated time keeps them sliding
      state.PauseTiming();
      for (Rigidbody2D* rb : bodies) rb->AddForce({30, 10}, ForceMode2D::Force);
      state.ResumeTiming();
    }
    Physics2D::Simulate(0.02f);
  }
}
BENCHMARK(BM_StepWith100Fragments)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
