#include "engine/physics3d/PhysicsWorld3D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/BoxCollider3D.h"
#include "engine/physics3d/SphereCollider3D.h"

namespace engine {

namespace {

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Ours(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A zero scale would leave Bullet a degenerate shape; the smallest one stands in for it.
float Positive(float v) { return std::max(std::fabs(v), 1e-6f); }

// The closest hit among the colliders whose object's layer is in the mask, read when the query runs
// (a layer may change at any time, so it is not copied into Bullet's filter groups).
struct LayerFilteredClosest : btCollisionWorld::ClosestRayResultCallback {
  LayerFilteredClosest(const btVector3& from, const btVector3& to, int mask)
      : ClosestRayResultCallback(from, to), layerMask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* c = obj ? static_cast<Collider3D*>(obj->getUserPointer()) : nullptr;
    if (!c || !c->isActiveAndEnabled()) return false;
    const int layer = c->gameObject()->layer();
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
  }
  int layerMask;
};

}  // namespace

PhysicsWorld3D& PhysicsWorld3D::Get() {
  // Never destroyed: colliders of a scene torn down at exit still remove themselves from it.
  static auto* w = new PhysicsWorld3D();
  return *w;
}

PhysicsWorld3D::PhysicsWorld3D() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {}

std::unique_ptr<btCollisionShape> PhysicsWorld3D::MakeShape(Collider3D* c) const {
  if (auto* box = dynamic_cast<BoxCollider3D*>(c)) {
    const Vector3 s = box->size();
    return std::make_unique<btBoxShape>(btVector3(Positive(s.x) * 0.5f, Positive(s.y) * 0.5f, Positive(s.z) * 0.5f));
  }
  if (auto* sphere = dynamic_cast<SphereCollider3D*>(c))
    return std::make_unique<btSphereShape>(Positive(sphere->radius()));
  return nullptr;
}

void PhysicsWorld3D::Add(Collider3D* c) {
  Collider3D::Body* b = c->body();
  if (b->inWorld) return;
  b->object.setUserPointer(c);
  b->shapeDirty = true;
  b->placedVersion = 0;
  colliders_.push_back(c);
  b->inWorld = true;
  // Placed and put into Bullet's broadphase at the next query, when its shape is built.
}

void PhysicsWorld3D::Remove(Collider3D* c) {
  Collider3D::Body* b = c->body();
  if (!b || !b->inWorld) return;
  if (b->object.getBroadphaseHandle()) world_.removeCollisionObject(&b->object);
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  b->inWorld = false;
}

void PhysicsWorld3D::Sync() {
  for (Collider3D* c : colliders_) {
    Collider3D::Body* b = c->body();
    Transform* t = c->transform();
    const uint64_t version = t->worldVersion();
    if (!b->shapeDirty && b->placedVersion == version) continue;
    const Vector3 scale = t->lossyScale();
    if (b->shapeDirty) {
      if (b->object.getBroadphaseHandle()) world_.removeCollisionObject(&b->object);
      b->shape = MakeShape(c);
      if (!b->shape) continue;
      b->object.setCollisionShape(b->shape.get());
      b->shapeDirty = false;
      world_.addCollisionObject(&b->object);
    }
    if (dynamic_cast<SphereCollider3D*>(c)) {
      const float s = std::max({Positive(scale.x), Positive(scale.y), Positive(scale.z)});
      b->shape->setLocalScaling(btVector3(s, s, s));
    } else {
      b->shape->setLocalScaling(btVector3(Positive(scale.x), Positive(scale.y), Positive(scale.z)));
    }
    const Quaternion q = t->rotation();
    btTransform placement;
    placement.setOrigin(Bt(t->TransformPoint(c->center())));
    placement.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
    b->object.setWorldTransform(placement);
    world_.updateSingleAabb(&b->object);
    b->placedVersion = version;
  }
}

bool PhysicsWorld3D::Raycast(Vector3 origin, Vector3 direction, RaycastHit3D& hit, float maxDistance, int layerMask) {
  hit = RaycastHit3D{};
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !(maxDistance > 0) || colliders_.empty()) return false;
  Sync();
  // An unlimited ray ends just past the farthest corner of anything in the world, so Bullet's hit
  // fraction keeps its precision instead of being spread over an arbitrary huge length.
  float length = maxDistance;
  if (!std::isfinite(length)) {
    float farthest = 0;
    for (Collider3D* c : colliders_) {
      btVector3 lo, hi;
      if (!c->body()->object.getBroadphaseHandle()) continue;
      c->body()->object.getCollisionShape()->getAabb(c->body()->object.getWorldTransform(), lo, hi);
      for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z()};
        farthest = std::max(farthest, Vector3::Distance(origin, corner));
      }
    }
    length = farthest + 1.0f;
  }
  const btVector3 from = Bt(origin), to = Bt(origin + dir * length);
  LayerFilteredClosest cb(from, to, layerMask);
  world_.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  auto* c = static_cast<Collider3D*>(cb.m_collisionObject->getUserPointer());
  hit.point = Ours(cb.m_hitPointWorld);
  hit.normal = Ours(cb.m_hitNormalWorld).normalized();
  hit.distance = cb.m_closestHitFraction * length;
  hit.collider = c;
  return true;
}

}  // namespace engine
