#pragma once
// Internal to engine/nav: one navigation mesh with its query object and the Detour crowd of agents
// walking on it. Level points (x, y) are (x, 0, y) in Detour. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuilder.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace engine {

struct NavAgentParams {
  float radius = 0.5f;
  float speed = 3.5f;
  float acceleration = 8.0f;
};

class NavCrowd {
 public:
  /// A crowd of up to `capacity` agents on the mesh made from `data`; nullptr with `error` set
  /// when Detour refuses the data.
  static std::unique_ptr<NavCrowd> Create(NavMeshData data, int capacity, float maxAgentRadius, std::string& error);
  /// Another crowd of `capacity` agents on this crowd's mesh (the mesh is shared, this crowd keeps it alive).
  std::unique_ptr<NavCrowd> Regrown(int capacity) const;
  ~NavCrowd();

  int capacity() const { return capacity_; }
  int polygonCount() const;
  /// The mesh point nearest to `p` within `maxDistance` (searched in widening boxes).
  bool Nearest(Vector2 p, float maxDistance, Vector2& out) const;

  /// Adds an agent at the mesh point nearest to `p`; -1 when the crowd is full or no mesh is near.
  int AddAgent(Vector2 p, const NavAgentParams& params);
  void RemoveAgent(int idx);
  void SetParams(int idx, const NavAgentParams& params);
  /// Asks the agent to walk to the mesh point nearest `target`, keeping its path when the target
  /// only shifted a little; false (and no request) when no mesh is near the target. Asked again
  /// for the target it already walks to, it answers at once without searching the mesh.
  bool RequestTarget(int idx, Vector2 target);
  /// Nearest-polygon searches made so far (agents added, targets asked, teleports, samples). A target
  /// that moved but stays well inside the polygon its last search found is answered from that polygon
  /// (the very point the search would give) and is not counted.
  long long nearestSearches() const { return searches_; }
  /// The mesh point the agent walks to (as planned); meaningless without a target.
  Vector2 TargetPoint(int idx) const;
  /// Drops the agent's target; it slows to a stop.
  void ResetTarget(int idx);
  Vector2 Position(int idx) const;
  Vector2 Velocity(int idx) const;
  void SetVelocity(int idx, Vector2 v);
  /// Moves the agent toward `p` along the mesh at once (stopped by walls and the mesh's edge).
  void MoveAlongSurface(int idx, Vector2 p);
  /// Puts the agent on the mesh point nearest `p` at once; false when no mesh is near.
  bool Teleport(int idx, Vector2 p);
  /// Path length from the agent to its target; infinity while the path is being planned.
  /// Straight-line distance to the target (never more than RemainingDistance); 0 without one.
  float DistanceToTarget(int idx) const;
  float RemainingDistance(int idx) const;
  /// The agent has a target it walks to (planned or being planned).
  bool HasTarget(int idx) const;
  bool PathPending(int idx) const;
  /// The agent stands on the mesh.
  bool OnMesh(int idx) const;
  void Update(float dt);

 private:
  NavCrowd() = default;
  struct Mesh;  // the mesh and its query, shared by regrown crowds
  /// The last target an agent was asked for, and the mesh point it came to; and the polygon the last
  /// search for its target found, which a target moved within it is found on again without a search.
  struct Asked {
    bool valid = false;
    Vector2 target;
    float point[3] = {0, 0, 0};
    unsigned long long polygon = 0;
  };
  Asked* AskedOf(int idx);
  std::shared_ptr<Mesh> mesh_;
  std::vector<Asked> asked_;  // by agent index
  mutable long long searches_ = 0;
  dtCrowd* crowd_ = nullptr;
  int capacity_ = 0;
  float maxAgentRadius_ = 0.5f;
};

}  // namespace engine
