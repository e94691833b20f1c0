#include "engine/nav/NavMeshObstacle.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

namespace {

// Below these a change of placement is float noise, not movement; slow creeps still add up,
// since they are measured from the last placement that counted as a move.
constexpr float kStillDistance = 1e-4f;
constexpr float kStillDegrees = 0.01f;

std::vector<NavMeshObstacle*>& Obstacles() {
  static auto* list = new std::vector<NavMeshObstacle*>();
  return *list;
}

// Surfaces asked for a rebuild since the last obstacles' step (duplicates allowed, served once).
std::vector<Ref<NavMeshSurface>>& Requested() {
  static auto* list = new std::vector<Ref<NavMeshSurface>>();
  return *list;
}

}  // namespace

NavMeshObstacle::NavMeshObstacle() = default;

NavMeshObstacle::~NavMeshObstacle() {
  auto& list = Obstacles();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void NavMeshObstacle::Reflect(TypeBuilder<NavMeshObstacle>& t) {
  t.Field("carving", &NavMeshObstacle::carving)
      .Field("carveOnlyStationary", &NavMeshObstacle::carveOnlyStationary)
      .Field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold)
      .Field("carvingTimeToStationary", &NavMeshObstacle::carvingTimeToStationary);
}

void NavMeshObstacle::OnEnable() {
  Obstacles().push_back(this);
  Remember();
  // Before the surface's first build there is nothing to redo: that build sees it anyway.
  if (carving) {
    NavMeshSurface* s = NavMeshSurface::For(gameObject()->scene());
    if (s && (s->hasNavMesh() || s->isBuilding())) RequestRebuild();
  }
}

void NavMeshObstacle::OnDisable() {
  auto& list = Obstacles();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Its walls leave with an inactive or destroyed object; the rebuild runs at the next step,
  // by when a destroyed object's colliders are gone.
  if (carving) RequestRebuild();
}

NavMeshObstacle::Placement NavMeshObstacle::Current() const {
  const Transform* t = transform();
  return {t->position(), t->rotation()};
}

void NavMeshObstacle::Remember() {
  carved_ = last_ = seen_ = Current();
  lastVersion_ = transform()->worldVersion();
  stillTime_ = 0;
}

bool NavMeshObstacle::Beyond(const Placement& now, const Placement& from) const {
  // Only x and y shape the walls' outlines on the ground.
  Vector2 d(now.position.x - from.position.x, now.position.y - from.position.y);
  float threshold = std::max(0.0f, carvingMoveThreshold);
  return d.magnitude() > threshold || Quaternion::Angle(now.rotation, from.rotation) > kTurnThreshold;
}

bool NavMeshObstacle::hasMovedSinceCarved() const { return Beyond(Current(), carved_); }

bool NavMeshObstacle::Check(float dt) {
  uint64_t version = transform()->worldVersion();
  if (version != lastVersion_) {  // the transform or a parent changed; else it stands where last seen
    lastVersion_ = version;
    seen_ = Current();
  }
  Vector2 d(seen_.position.x - last_.position.x, seen_.position.y - last_.position.y);
  bool moving = d.magnitude() > kStillDistance || Quaternion::Angle(seen_.rotation, last_.rotation) > kStillDegrees;
  if (moving) {
    last_ = seen_;
    stillTime_ = 0;
  } else {
    stillTime_ += std::max(0.0f, dt);
  }
  if (!carving || !Beyond(seen_, carved_)) return false;
  if (carveOnlyStationary && stillTime_ < carvingTimeToStationary) return false;
  carved_ = seen_;
  return true;
}

void NavMeshObstacle::RequestRebuild() const {
  if (!gameObject()) return;
  if (NavMeshSurface* s = NavMeshSurface::For(gameObject()->scene())) Requested().emplace_back(s);
}

void NavMeshObstacle::UpdateAll(float dt) {
  std::vector<Ref<NavMeshObstacle>> list(Obstacles().begin(), Obstacles().end());
  for (auto& r : list)
    if (NavMeshObstacle* o = r.get(); o && o->Check(dt)) o->RequestRebuild();

  // One request per surface however many obstacles asked: a second request while the first
  // build runs would queue a needless rebuild of the same walls.
  std::vector<Ref<NavMeshSurface>> asked;
  asked.swap(Requested());
  std::vector<NavMeshSurface*> served;
  for (auto& r : asked) {
    NavMeshSurface* s = r.get();
    if (!s || !s->isActiveAndEnabled()) continue;
    if (std::find(served.begin(), served.end(), s) != served.end()) continue;
    served.push_back(s);
    if (!s->hasNavMesh() && !s->isBuilding()) continue;  // its first build is still to come
    s->UpdateNavMeshAsync();
  }
}

void NavMeshObstacle::WallsGathered(const Scene* scene) {
  for (NavMeshObstacle* o : Obstacles())
    if (o->gameObject() && o->gameObject()->scene() == scene) o->carved_ = o->Current();
}

}  // namespace engine
