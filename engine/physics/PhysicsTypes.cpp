/*
 * Makes the physics components known to the type registry and hooks the simulation step into the
 * engine's physics stage.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/ConstantForce2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void RegisterPhysicsTypes() {
  // A second call must return early, or the stage callback would be added again and the world
  // would step twice per fixed step.
  static bool done = false;
  if (done) return;
  done = true;
  // Bodies come first in a batch so that colliders built with them attach to them at once.
  TypeRegistry::Register<Rigidbody2D>("Rigidbody2D", -1000);
  TypeRegistry::Register<Collider2D>("Collider2D");
  TypeRegistry::Register<CircleCollider2D>("CircleCollider2D");
  TypeRegistry::Register<BoxCollider2D>("BoxCollider2D");
  TypeRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
  TypeRegistry::Register<EdgeCollider2D>("EdgeCollider2D");
  TypeRegistry::Register<ConstantForce2D>("ConstantForce2D");
  // Time::fixedDeltaTime is read when the stage runs, so a changed step length takes effect
  // without registering again.
  Engine::AddStageCallback(
      Stage::Physics, [] { PhysicsWorld::StepActive(Time::fixedDeltaTime); }, 0);
}

}  // namespace engine
