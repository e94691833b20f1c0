#pragma once
// Internal to the module: the one Bullet collision world (broadphase and narrow phase, no dynamics)
// and the record each collider keeps in it. The only header of the engine that includes Bullet.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/physics3d/Collider3D.h"
#include "engine/physics3d/Physics3D.h"

namespace engine {

struct Collider3D::Body {
  std::unique_ptr<btCollisionShape> shape;
  btCollisionObject object;
  bool inWorld = false;
  bool shapeDirty = true;
  uint64_t placedVersion = 0;  // the transform's worldVersion when last placed
};

class PhysicsWorld3D {
 public:
  static PhysicsWorld3D& Get();

  void Add(Collider3D* c);
  void Remove(Collider3D* c);
  /// Brings every collider's shape and placement up to date with its transform.
  void Sync();
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit3D& hit, float maxDistance, int layerMask);
  int count() const { return static_cast<int>(colliders_.size()); }

 private:
  PhysicsWorld3D();
  std::unique_ptr<btCollisionShape> MakeShape(Collider3D* c) const;

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  std::vector<Collider3D*> colliders_;  // each removes itself before it goes away
};

}  // namespace engine
