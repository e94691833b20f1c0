/*
 * Keeps a crowd of agents on the newest mesh of each enabled surface and replaces that mesh when
 * the walls change. A build starts by gathering the colliders on the main thread, then runs either
 * in place or on a worker; both ways end in Adopt, which makes a new crowd and has Rehome move the
 * agents over. Each gathering takes a rising generation number, so a slow worker cannot replace a
 * mesh made from later input. A surface runs one worker job at a time, and requests made meanwhile
 * share one follow-up build. At each navigation step UpdateSurfaces must run before StepCrowds, so
 * that agents walk on the mesh just put in.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {

constexpr int kMinCapacity = 64;

// Enabled surfaces, in the order they were enabled.
std::vector<NavMeshSurface*>& Surfaces() {
  // Never freed, so a surface destroyed while the program exits can still use the list.
  static auto* s = new std::vector<NavMeshSurface*>();
  return *s;
}

std::string NameOf(const Component* c) { return c->gameObject() ? c->gameObject()->name : std::string("?"); }

}  // namespace

// While the worker runs it reads input and writes result, and the main thread may touch neither
// until it has joined. The other members belong to the main thread.
struct NavMeshSurface::Job {
  NavMeshBuildInput input;
  NavMeshBuildResult result;
  std::thread worker;
  int generation = 0;
  // PollJob lowers this once per call, so 2 becomes 1 at the first and the mesh goes in at the
  // second.
  int stepsLeft = 2;  // navigation steps until the new mesh is put in use
  std::vector<TaskCompletionSource<>> waiters;
};

NavMeshSurface::NavMeshSurface() = default;

// A std::thread destroyed while joinable ends the program, and the worker still points into the
// job, so it has to be joined first.
NavMeshSurface::~NavMeshSurface() { WaitForJob(); }

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
  t.Field("center", &NavMeshSurface::center)
      .Field("size", &NavMeshSurface::size)
      .Field("layerMask", &NavMeshSurface::layerMask)
      .Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("cellSize", &NavMeshSurface::cellSize)
      .Field("buildOnEnable", &NavMeshSurface::buildOnEnable)
      .Method("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

void NavMeshSurface::OnEnable() {
  Surfaces().push_back(this);
  // Disabling drops the crowd, so enabling again asks for a new first build. A mesh already built
  // by hand before enabling is kept.
  pendingFirstBuild_ = buildOnEnable && !crowd_;
}

void NavMeshSurface::OnDisable() {
  WaitForJob();
  // Agents are told while the crowd still exists. The loop runs over a copy, so an agent that
  // detaches itself does not disturb it.
  for (NavMeshAgent* a : std::vector<NavMeshAgent*>(agents_)) a->Left();
  agents_.clear();
  crowd_.reset();
  auto& s = Surfaces();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

// Searches from the back, so the surface enabled last wins when a scene has several.
NavMeshSurface* NavMeshSurface::For(const Scene* scene) {
  auto& s = Surfaces();
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if ((*it)->gameObject()->scene() == scene) return *it;
  return nullptr;
}

int NavMeshSurface::polygonCount() const { return crowd_ ? crowd_->polygonCount() : 0; }

long long NavMeshSurface::nearestSearches() const { return crowd_ ? crowd_->nearestSearches() : 0; }

std::unique_ptr<NavCrowd> NavMeshSurface::NewCrowdOnMesh() const {
  return crowd_ ? crowd_->Regrown(crowd_->capacity()) : nullptr;
}

bool NavMeshSurface::SamplePosition(Vector2 p, float maxDistance, Vector2& out) const {
  if (!crowd_ || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return crowd_->Nearest(p, maxDistance, out);
}

// ------------------------------------------------------------------ building

NavMeshBuildInput NavMeshSurface::Gather() const {
  Physics2D::SyncTransforms();  // walls moved by code this frame are carved where they now are
  NavMeshBuildInput in;
  in.agentRadius = agentRadius;
  in.cellSize = cellSize;
  // Starts inside out, so the first finite box replaces both corners. If no shape is found, lo.x
  // stays above hi.x, which the test further down relies on.
  Vector2 lo(INFINITY, INFINITY), hi(-INFINITY, -INFINITY);
  if (Scene* scene = gameObject()->scene()) {
    NavMeshObstacle::WallsGathered(scene);  // what is carved now is where the moving walls stand
    for (Collider2D* c : scene->FindObjectsOfType<Collider2D>()) {
      if (c->isTrigger() || !c->isSimulated()) continue;
      if (c->IsDestroyPending() || c->gameObject()->IsDestroyPending()) continue;  // going at the frame's end
      // Layer n is bit n of the mask: with the default 1 << 8, layer 8 shifts to 1 and is kept,
      // while layer 7 shifts to 2 and is skipped. The unsigned cast keeps the shift free of sign
      // bits.
      if (((static_cast<uint32_t>(layerMask) >> c->gameObject()->layer()) & 1u) == 0) continue;
      for (const PhysicsShape2D& s : c->GetWorldShapes()) {
        Vector2 a, b;
        s.Bounds(a, b);
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
        in.obstacles.push_back(s);
      }
    }
  }
  // A set size overrides the walls' own bounds, but walls outside it stay in the list. With
  // neither, the bounds keep their defaults and the builder reports that they have no area.
  if (size.x > 0 && size.y > 0) {
    in.boundsMin = center - size * 0.5f;
    in.boundsMax = center + size * 0.5f;
  } else if (lo.x <= hi.x) {
    in.boundsMin = lo;
    in.boundsMax = hi;
  }
  return in;
}

// Clears the pending flag even when the build fails, so a level that cannot be built is not tried
// again at every step. A worker job already running is left alone: if it holds generation 3 and
// this build is adopted as 4, PollJob later drops the worker's mesh.
bool NavMeshSurface::BuildNavMesh() {
  NavMeshBuildResult r = NavMeshBuilder::Build(Gather());
  pendingFirstBuild_ = false;
  return Adopt(r, ++gathered_);
}

// On failure the mesh in use, its agents and the version all stay as they were; only the thread
// and time of the last build change.
bool NavMeshSurface::Adopt(NavMeshBuildResult& r, int generation) {
  lastThread_ = r.thread;
  lastMilliseconds_ = r.milliseconds;
  if (!r.ok) {
    Debug::LogError(fmt::format("NavMeshSurface on '{}': no navigation mesh: {}", NameOf(this), r.error));
    return false;
  }
  // Doubles until there is room for twice the attached agents: 100 agents need 200 places, so 64
  // goes through 128 to 256.
  int capacity = kMinCapacity;
  while (capacity < static_cast<int>(agents_.size()) * 2) capacity *= 2;
  std::string error;
  // At least 1 and at least twice the surface's radius, then raised to the widest attached agent:
  // a radius of 0.5 gives 1.0, and an agent of 1.5 makes it 1.5.
  float maxRadius = std::max(1.0f, agentRadius * 2.0f);
  for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius_);
  std::unique_ptr<NavCrowd> next = NavCrowd::Create(std::move(r.data), capacity, maxRadius, error);
  if (!next) {
    Debug::LogError(fmt::format("NavMeshSurface on '{}': no navigation mesh: {}", NameOf(this), error));
    return false;
  }
  Rehome(std::move(next));
  adopted_ = generation;
  ++version_;
  return true;
}

// Reads all places and velocities before replacing the crowd, because each index_ means something
// only in the crowd that issued it. Also used by Attach to move everyone into a larger crowd on
// the same mesh.
void NavMeshSurface::Rehome(std::unique_ptr<NavCrowd> next) {
  struct Held {
    NavMeshAgent* agent;
    Vector2 position, velocity;
  };
  std::vector<Held> held;
  for (NavMeshAgent* a : agents_) {
    Held h{a, {}, {}};
    if (crowd_ && a->index_ >= 0) {
      h.position = crowd_->Position(a->index_);
      h.velocity = crowd_->Velocity(a->index_);
    } else {
      Vector3 p = a->transform()->position();
      h.position = {p.x, p.y};
    }
    held.push_back(h);
  }
  crowd_ = std::move(next);
  // Rebuilt below with only the agents that found a place; the others lose their surface and keep
  // a negative index.
  agents_.clear();
  for (Held& h : held) {
    NavMeshAgent* a = h.agent;
    a->index_ = crowd_->AddAgent(h.position, a->Params());
    if (a->index_ < 0) {
      Debug::LogWarning(fmt::format("NavMeshAgent on '{}' found no place on the new navigation mesh", NameOf(a)));
      a->surface_.reset();
      continue;
    }
    agents_.push_back(a);
    crowd_->SetVelocity(a->index_, h.velocity);
    // The new crowd knows no targets, so agents still under way must ask again. Those that have
    // arrived or been stopped are left without one.
    if (a->hasDestination_ && !a->arrived_ && !a->isStopped_)
      crowd_->RequestTarget(a->index_, {a->destination_.x, a->destination_.y});
    a->WriteTransform(crowd_->Position(a->index_));
  }
}

bool NavMeshSurface::Attach(NavMeshAgent* a) {
  if (!crowd_) return false;
  // Growth doubles: with 64 places, the 65th agent moves the other 64 into a crowd of 128 and is
  // then added itself. It is not in agents_ yet, so Rehome does not touch it.
  if (static_cast<int>(agents_.size()) >= crowd_->capacity()) {
    std::unique_ptr<NavCrowd> bigger = crowd_->Regrown(crowd_->capacity() * 2);
    if (!bigger) {
      Debug::LogError(fmt::format("NavMeshSurface on '{}': the crowd cannot grow past {} agents", NameOf(this),
                                  crowd_->capacity()));
      return false;
    }
    Rehome(std::move(bigger));
  }
  Vector3 p = a->transform()->position();
  int idx = crowd_->AddAgent({p.x, p.y}, a->Params());
  if (idx < 0) return false;
  // Written only once the crowd has accepted the agent, so a refusal leaves its index and surface
  // unchanged.
  a->index_ = idx;
  a->surface_ = this;
  agents_.push_back(a);
  return true;
}

void NavMeshSurface::Detach(NavMeshAgent* a) {
  if (crowd_ && a->index_ >= 0) crowd_->RemoveAgent(a->index_);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}

// ------------------------------------------------------------------ worker builds

Task NavMeshSurface::UpdateNavMeshAsync() {
  TaskCompletionSource<> done;
  Task t = done.task();
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(fmt::format("NavMeshSurface on '{}': a rebuild of a disabled surface is ignored", NameOf(this)));
    done.TrySetCanceled();
    return t;
  }
  // However many requests arrive during a job, they wait for the same follow-up build. The running
  // job cannot serve them, since its walls were gathered earlier.
  if (job_) {
    queued_ = true;
    queuedWaiters_.push_back(done);
    return t;
  }
  StartJob();
  job_->waiters.push_back(done);
  return t;
}

// Stays true after the worker has finished, until PollJob puts the mesh in use.
bool NavMeshSurface::isBuilding() const { return job_ != nullptr || queued_; }

void NavMeshSurface::StartJob() {
  auto job = std::make_shared<Job>();
  // Gathered here, on the calling thread, so the worker sees only this copy and never the scene.
  job->input = Gather();
  job->generation = ++gathered_;
  Job* j = job.get();  // the surface keeps the job alive until it has joined the worker
  job->worker = std::thread([j] {
    j->result = NavMeshBuilder::Build(j->input);
  });
  job_ = std::move(job);
}

void NavMeshSurface::PollJob() {
  // The new mesh goes in at a fixed step after the rebuild began, whatever the worker's speed (it is
  // waited for then if it has not finished): when the agents' paths change must not depend on the
  // machine's load, or one seed would play two different runs.
  if (!job_ || --job_->stepsLeft > 0) return;
  job_->worker.join();
  // Leaves job_ empty, so that StartJob below can fill it with the queued build.
  std::shared_ptr<Job> job = std::move(job_);
  if (job->generation > adopted_) Adopt(job->result, job->generation);  // else a later BuildNavMesh won
  // Completed even if the build failed or its mesh was dropped, so a caller who needs to know
  // should compare navMeshVersion.
  for (auto& w : job->waiters) w.TrySetResult();
  if (queued_) {
    queued_ = false;
    // The walls are gathered only now, so this build includes moves made since the requests. Its
    // countdown starts afresh at 2.
    StartJob();
    job_->waiters = std::move(queuedWaiters_);
    queuedWaiters_.clear();
  }
}

// Blocks until the worker is done, throws its result away and cancels every waiting task,
// including those of the queued build. Afterwards isBuilding is false.
void NavMeshSurface::WaitForJob() {
  if (job_) {
    if (job_->worker.joinable()) job_->worker.join();
    for (auto& w : job_->waiters) w.TrySetCanceled();
    job_.reset();
  }
  for (auto& w : queuedWaiters_) w.TrySetCanceled();
  queuedWaiters_.clear();
  queued_ = false;
}

// ------------------------------------------------------------------ the navigation step

void NavMeshSurface::UpdateSurfaces() {
  // A copy of references, so surfaces may be enabled, disabled or destroyed during the loop; one
  // that is gone yields nullptr.
  std::vector<Ref<NavMeshSurface>> list(Surfaces().begin(), Surfaces().end());
  for (auto& r : list) {
    NavMeshSurface* s = r.get();
    if (!s) continue;
    if (s->pendingFirstBuild_) s->BuildNavMesh();
    s->PollJob();
  }
}

void NavMeshSurface::StepCrowds(float dt) {
  std::vector<Ref<NavMeshSurface>> list(Surfaces().begin(), Surfaces().end());
  for (auto& r : list)
    if (NavMeshSurface* s = r.get(); s && s->crowd_) s->Simulate(dt);
}

// Needs a crowd, which StepCrowds checks. Every agent prepares before the crowd moves and reacts
// after it, and the list is copied anew for each pass because agents may leave during either.
void NavMeshSurface::Simulate(float dt) {
  for (NavMeshAgent* a : std::vector<NavMeshAgent*>(agents_)) a->BeforeStep();
  crowd_->Update(dt);
  for (NavMeshAgent* a : std::vector<NavMeshAgent*>(agents_)) a->AfterStep(dt);
}

}  // namespace engine
