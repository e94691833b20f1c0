#pragma once
// Internal to engine/physics (the only place that includes Box2D): one Box2D world per scene, the
// bodies and fixtures behind Rigidbody2D and Collider2D, transform sync, trigger bookkeeping and
// the queries. Other modules use Physics2D, Rigidbody2D and the colliders instead.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsShape2D.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Scene;
class Collider2D;
class Rigidbody2D;
class Transform;
class PhysicsWorld;

/// Collider-local to body-local map: (m00, m01; m10, m11) + (tx, ty).
using Affine2 = std::array<float, 6>;

struct ColliderSim {
  PhysicsWorld* world = nullptr;
  size_t slot = 0;  // index in the world's collider list
  b2Body* body = nullptr;
  bool ownsBody = false;             // a static body of the collider's own object
  Rigidbody2D* rigidbody = nullptr;  // the body's owner when not own
  std::vector<b2Fixture*> fixtures;
  Affine2 affine{};
  uint64_t version = 0;  // transform version the pieces were placed for
  int layer = -1;
  bool badPose = false;       // a non-finite position of its own body was reported
  bool badPlacement = false;  // a non-finite collider-to-body placement was reported
  bool shapeError = false;    // the shape values were refused (reported once per change)
};

struct BodySim {
  PhysicsWorld* world = nullptr;
  size_t slot = 0;
  b2Body* body = nullptr;
  std::vector<Collider2D*> colliders;
  uint64_t version = 0;  // transform version the body was placed for
  bool badPose = false;
  bool moveRequested = false, turnRequested = false;
  Vector2 moveTarget{};
  float turnTarget = 0;  // radians
  b2Vec2 savedVelocity{0, 0};
  float savedAngularVelocity = 0;
  b2Vec2 writtenPosition{0, 0};
  float writtenAngle = 0;
};

class PhysicsWorld {
 public:
  enum class TriggerEvent { Enter, Stay, Exit };

  /// The world of `s`, made on first use.
  static PhysicsWorld& For(Scene* s);
  /// The world of the active scene, or nullptr when it has none yet.
  static PhysicsWorld* Active();
  /// One fixed step of the active scene's world (Stage::Physics).
  static void StepActive(float dt);
  /// Transform sync of every world.
  static void SyncAll();
  /// Re-applies the layer matrix to existing contacts of every world.
  static void RefilterAll();

  // ---- membership (main thread, never during a step) ----
  void AddBody(Rigidbody2D* rb);
  void RemoveBody(Rigidbody2D* rb);
  void AddCollider(Collider2D* c);
  /// Takes the collider out; its trigger contacts end with OnTriggerExit2D when `deliverExits`.
  void RemoveCollider(Collider2D* c, bool deliverExits);
  /// Builds the collider's pieces anew (a shape value changed).
  void RebuildCollider(Collider2D* c);
  /// Applies the collider's trigger flag to its fixtures.
  void ApplyTrigger(Collider2D* c);
  /// Applies the body's settings (type, damping, gravity scale, rotation lock) and mass.
  void ApplySettings(Rigidbody2D* rb);
  /// Places the body where its transform is, if that changed; answers false for a bad placement.
  bool SyncBody(Rigidbody2D* rb);

  void SyncTransforms();
  void Step(float dt);

  // ---- queries ----
  RaycastHit2D Raycast(Vector2 origin, Vector2 dir, float distance, int mask);
  std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 dir, float distance, int mask);
  std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 dir, float distance, int mask);
  std::vector<Collider2D*> OverlapCircleAll(Vector2 p, float radius, int mask);
  Collider2D* OverlapPoint(Vector2 p, int mask);

  /// The fixture's piece in world space.
  static PhysicsShape2D WorldShape(const b2Fixture* f);
  /// The collider behind `f` if a query with `mask` may report it.
  Collider2D* AcceptForQuery(const b2Fixture* f, int mask) const;
  struct RawHit;
  b2World& world() { return world_; }
  bool empty() const { return colliders_.empty() && bodies_.empty(); }

 private:
  explicit PhysicsWorld(Scene* s);
  void Attach(Collider2D* c);
  void Detach(Collider2D* c);
  void BuildFixtures(Collider2D* c);
  void DestroyFixtures(Collider2D* c);
  void UpdateMass(Rigidbody2D* rb);
  void SyncCollider(Collider2D* c);
  void WriteBack();
  void UpdateTriggers();
  bool Eligible(const Collider2D* a, const Collider2D* b) const;
  void Deliver(Collider2D* self, Collider2D* other, TriggerEvent e);
  template <class F>
  void Query(Vector2 lo, Vector2 hi, F&& fn);
  Collider2D* Accept(const b2Fixture* f, int mask) const;
  void RayHits(Vector2 origin, Vector2 dir, float distance, int mask, bool closest, std::vector<RawHit>& out);

  struct Pair {
    Ref<Collider2D> a, b;
  };
  using PairKey = std::pair<int64_t, int64_t>;

  Scene* scene_;
  b2World world_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  std::map<PairKey, Pair> pairs_;
  int stepping_ = 0;
};

}  // namespace engine
