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
//
// Beside each size runs its floor: only the work no frame of that crowd can do without, on the same
// mesh and crowd settings. A crowd of its own with one agent per enemy (their radius, speed and
// acceleration) walks toward him, asked once per round; a Box2D world of its own holds one kinematic
// body per enemy, moved to its agent and stepped on the same fixed steps and time scale; one overlap
// query per enemy. The table at the end gives project / floor at each size.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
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
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Physics2D.h"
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

// ---- the floor ----

/// What an enemy of the floor is: its own agent and its own kinematic body.
struct FloorEnemy {
  int agent = -1;
  b2Body* body = nullptr;
  Vector2 spot;
};

/// Counts the fixtures an overlap box touches.
class CountOverlaps : public b2QueryCallback {
 public:
  int found = 0;
  bool ReportFixture(b2Fixture*) override {
    ++found;
    return true;
  }
};

struct Floor {
  std::unique_ptr<NavCrowd> crowd;
  std::unique_ptr<b2World> world;
  std::vector<FloorEnemy> enemies;
  Vector2 target;
  float frameDt = kFrame;
  float fixedDt = 1.0f / 50.0f;
  float accumulator = 0;
  float reach = 2.0f;

  /// Back on the spots, each asked afresh to walk to him.
  void Reset() {
    for (FloorEnemy& e : enemies) {
      crowd->Teleport(e.agent, e.spot);
      crowd->RequestTarget(e.agent, target);
      e.body->SetTransform(b2Vec2(e.spot.x, e.spot.y), 0);
      e.body->SetLinearVelocity(b2Vec2(0, 0));
    }
    accumulator = 0;
  }

  /// One frame: the crowd walks, the bodies follow their agents over the fixed steps, and each
  /// enemy looks once for what is within its reach. Answers the overlaps found.
  int Frame() {
    crowd->Update(frameDt);
    accumulator += frameDt;
    while (accumulator >= fixedDt - 1e-6f) {
      accumulator -= fixedDt;
      for (FloorEnemy& e : enemies) {
        const Vector2 to = crowd->Position(e.agent);
        const b2Vec2 at = e.body->GetPosition();
        e.body->SetLinearVelocity(b2Vec2((to.x - at.x) / fixedDt, (to.y - at.y) / fixedDt));
      }
      world->Step(fixedDt, 8, 3);
    }
    int found = 0;
    for (FloorEnemy& e : enemies) {
      const b2Vec2 at = e.body->GetPosition();
      b2AABB box;
      box.lowerBound = b2Vec2(at.x - reach, at.y - reach);
      box.upperBound = b2Vec2(at.x + reach, at.y + reach);
      CountOverlaps q;
      world->QueryAABB(&q, box);
      found += q.found;
    }
    return found;
  }
};

/// The floor of the level as BuildEndless(enemies) left it: its mesh, its crowd's size and settings,
/// the enemies' spots and agent settings, the swordsman's place, the time scale he holds.
std::unique_ptr<Floor> BuildFloor(int enemies) {
  BuildEndless(enemies);
  NavMeshSurface* surface = NavMeshSurface::For(&SceneManager::GetActiveScene());
  auto f = std::make_unique<Floor>();
  f->crowd = surface->NewCrowdOnMesh();
  if (!f->crowd) std::abort();
  const Vector3 him = CharacterController::Instance()->transform()->position();
  f->target = {him.x, him.y};
  f->frameDt = kFrame * Time::timeScale;
  f->fixedDt = Time::fixedDeltaTime;
  const Vector2 g = Physics2D::gravity();
  f->world = std::make_unique<b2World>(b2Vec2(g.x, g.y));
  b2BodyDef playerDef;
  playerDef.type = b2_dynamicBody;
  playerDef.position = b2Vec2(him.x, him.y);
  playerDef.gravityScale = 0;
  b2CircleShape playerShape;
  playerShape.m_radius = 0.5f;
  f->world->CreateBody(&playerDef)->CreateFixture(&playerShape, 1.0f);
  for (Spot& s : Spots()) {
    NavMeshAgent* a = s.enemy->meshAgent.get();
    NavAgentParams params;
    params.radius = a->radius();
    params.speed = a->speed();
    params.acceleration = a->acceleration();
    FloorEnemy e;
    e.spot = {s.at.x, s.at.y};
    e.agent = f->crowd->AddAgent(e.spot, params);
    if (e.agent < 0) std::abort();
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position = b2Vec2(e.spot.x, e.spot.y);
    e.body = f->world->CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = params.radius;
    b2FixtureDef fixture;
    fixture.shape = &shape;
    e.body->CreateFixture(&fixture);
    f->enemies.push_back(e);
  }
  f->reach = 2.0f;
  f->Reset();
  return f;
}

void BM_EndlessFloor(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  std::unique_ptr<Floor> floor = BuildFloor(enemies);
  int frame = 0;
  double overlaps = 0;
  for (auto _ : state) {
    overlaps += floor->Frame();
    if (++frame % kFramesPerRound == 0) {
      state.PauseTiming();
      floor->Reset();
      state.ResumeTiming();
    }
  }
  state.counters["agents"] = static_cast<double>(floor->enemies.size());
  state.counters["overlapsPerFrame"] = frame ? overlaps / frame : 0;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// ---- the table ----

/// The console's report, and at the end each size's project and floor times side by side.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // One run per size, or with --benchmark_repetitions the median of the repetitions.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      if (!median && r.repetitions > 1) continue;
      const std::string& fn = r.run_name.function_name;
      const int n = std::atoi(r.run_name.args.c_str());
      if (fn == "BM_EndlessFrame") times_[n].project = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
      if (fn == "BM_EndlessFloor") times_[n].floor = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (times_.empty()) return;
    // Wall-clock time, and CPU time (steadier on a busy machine).
    std::printf("\n%8s %12s %12s %8s %12s %12s %8s\n", "enemies", "project ms", "floor ms", "ratio", "project cpu",
                "floor cpu", "ratio");
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    for (const auto& [n, t] : times_)
      std::printf("%8d %12.3f %12.3f %7.2fx %12.3f %12.3f %7.2fx\n", n, t.project.first, t.floor.first,
                  ratio(t.project.first, t.floor.first), t.project.second, t.floor.second,
                  ratio(t.project.second, t.floor.second));
    std::fflush(stdout);
  }

 private:
  struct Times {
    std::pair<double, double> project, floor;  // real, cpu (ms)
  };
  std::map<int, Times> times_;  // by crowd size
};

}  // namespace

int main(int argc, char** argv) {
  // Each size's project and floor run one after the other, on the same scene.
  for (int n : {50, 150, 300}) {
    benchmark::RegisterBenchmark("BM_EndlessFrame", BM_EndlessFrame)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->Apply(bench_timing::Steady);
    benchmark::RegisterBenchmark("BM_EndlessFloor", BM_EndlessFloor)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->Apply(bench_timing::Steady);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  TweenManager::ResetForTests();
  AsyncScheduler::ResetForTests();
  SceneManager::UnloadAll();
  Window::Close();
  return 0;
}
