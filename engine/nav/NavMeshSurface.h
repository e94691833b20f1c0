#pragma once
// The level's navigation surface: a mesh over the level's flat ground with the walls carved out,
// kept `agentRadius` clear of them. Agents of the same scene walk on the surface enabled last.
//
// Walls are the simulated, non-trigger colliders on `layerMask`'s layers, as the physics places
// them when the build starts; colliders whose object is being destroyed are left out, so a
// rebuild started in the frame a breakable is destroyed already opens its place. Without a `size`
// the bounds are those of the walls themselves.
//
// The first mesh is built at the frame's navigation step (Stage::Animate) after the surface is
// enabled, or at once by BuildNavMesh(). UpdateNavMeshAsync() gathers the walls at once, builds on
// a worker thread, and swaps the new mesh in on the main thread at the second navigation step after
// (waiting for the worker then if need be, so runs repeat exactly); the agents keep their places,
// velocities and destinations across the swap.
#include <memory>
#include <thread>
#include <vector>

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class NavMeshAgent;
class NavCrowd;
struct NavMeshBuildInput;
struct NavMeshBuildResult;

class NavMeshSurface : public Component {
 public:
  NavMeshSurface();
  ~NavMeshSurface() override;

  /// Builds the mesh now on the main thread; false (with a logged error) when none came out.
  bool BuildNavMesh();
  /// Gathers the walls now and builds on a worker thread; the task ends once the new mesh is in
  /// use (a later frame). A request while a build runs is served by one more build after it.
  Task UpdateNavMeshAsync();
  /// A worker build is running or queued.
  bool isBuilding() const;
  bool hasNavMesh() const { return crowd_ != nullptr; }
  /// Counts the meshes put in use (0 before the first).
  int navMeshVersion() const { return version_; }
  int polygonCount() const;
  /// The thread and time of the last finished build.
  std::thread::id lastBuildThread() const { return lastThread_; }
  float lastBuildMilliseconds() const { return lastMilliseconds_; }
  /// The mesh point nearest `p` within `maxDistance`; false when none (or no mesh).
  bool SamplePosition(Vector2 p, float maxDistance, Vector2& out) const;
  /// The agents on this surface's crowd.
  int agentCount() const { return static_cast<int>(agents_.size()); }
  /// An empty crowd of its own on the mesh in use, as large as the one in use and with the settings
  /// agents walk by (benchmarks measure the bare crowd with it); nullptr without a mesh.
  std::unique_ptr<NavCrowd> NewCrowdOnMesh() const;
  /// Nearest-polygon searches made by the crowd in use (the costly part of asking for a target).
  long long nearestSearches() const;

  /// Called by the navigation step (Stage::Animate): first builds and finished worker builds.
  static void UpdateSurfaces();
  /// Called by the navigation step after UpdateSurfaces: every crowd walks `dt` scaled seconds.
  static void StepCrowds(float dt);
  /// The enabled surface of the scene that agents there walk on, or nullptr.
  static NavMeshSurface* For(const class Scene* scene);
  static void Reflect(TypeBuilder<NavMeshSurface>& t);

  // ---- designer fields (take effect at the next build) ----
  Vector2 center{};           // centre of the level's bounds, world units
  Vector2 size{};             // width and height of the bounds; zero: the walls' own bounds
  int layerMask = 1 << 8;     // the wall layer
  float agentRadius = 0.5f;   // clearance kept from walls and the bounds' edges
  float cellSize = 0.1f;      // resolution of the carving, world units
  bool buildOnEnable = true;  // build the first mesh by itself

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshAgent;
  struct Job;
  NavMeshBuildInput Gather() const;
  bool Adopt(NavMeshBuildResult& result, int generation);
  /// Moves every attached agent onto `next` (places, velocities, destinations) and makes it current.
  void Rehome(std::unique_ptr<NavCrowd> next);
  void StartJob();
  void PollJob();
  void WaitForJob();
  /// Adds an agent to the crowd (growing it when full); false when no mesh is near it.
  bool Attach(NavMeshAgent* a);
  void Detach(NavMeshAgent* a);
  void Simulate(float dt);

  std::unique_ptr<NavCrowd> crowd_;
  std::vector<NavMeshAgent*> agents_;  // attached; each removes itself when it goes
  std::shared_ptr<Job> job_;
  bool queued_ = false;
  std::vector<TaskCompletionSource<>> queuedWaiters_;  // finished by the queued build
  bool pendingFirstBuild_ = false;
  int version_ = 0;
  int gathered_ = 0;  // generation of the last gathered input
  int adopted_ = 0;   // generation of the mesh in use
  std::thread::id lastThread_;
  float lastMilliseconds_ = 0;
};

}  // namespace engine
