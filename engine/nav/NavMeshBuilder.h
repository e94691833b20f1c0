#pragma once
// Internal to engine/nav: turns the level's flat ground and its wall shapes into Detour navigation
// mesh data with Recast. Pure work on its input, so it runs on any thread.
//
// The level lies in the plane; Recast works in 3D with y up, so a level point (x, y) is (x, 0, y)
// there. The ground is one flat quad over the bounds; every wall piece is carved out of it and the
// walkable area is then eroded by the agent radius, so the mesh keeps that clearance from walls
// and from the bounds' edges.
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsShape2D.h"

namespace engine {

/// What a build needs, gathered on the main thread.
struct NavMeshBuildInput {
  Vector2 boundsMin{}, boundsMax{};
  std::vector<PhysicsShape2D> obstacles;  // world space
  float agentRadius = 0.5f;
  float cellSize = 0.1f;
};

/// Detour tile data (owned; freed with Detour's allocator unless handed on).
class NavMeshData {
 public:
  NavMeshData() = default;
  NavMeshData(unsigned char* bytes, int size) : bytes_(bytes), size_(size) {}
  NavMeshData(NavMeshData&& o) noexcept : bytes_(o.bytes_), size_(o.size_) {
    o.bytes_ = nullptr;
    o.size_ = 0;
  }
  NavMeshData& operator=(NavMeshData&& o) noexcept;
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;
  ~NavMeshData();

  /// Gives up ownership (Detour frees it with the mesh).
  unsigned char* Release(int& size);
  bool empty() const { return bytes_ == nullptr; }

 private:
  unsigned char* bytes_ = nullptr;
  int size_ = 0;
};

struct NavMeshBuildResult {
  NavMeshData data;
  bool ok = false;
  std::string error;  // why no mesh came out
  int polygonCount = 0;
  float cellSize = 0;  // as used (coarsened for very large levels)
  float milliseconds = 0;
  std::thread::id thread;
};

class NavMeshBuilder {
 public:
  /// Builds the mesh; never throws.
  static NavMeshBuildResult Build(const NavMeshBuildInput& in);
};

}  // namespace engine
