#pragma once
// Registers the physics components (Rigidbody2D and the colliders) with their designer fields, and
// the physics step in Stage::Physics (after the FixedUpdate hooks of each fixed step). Idempotent.
namespace engine {
void RegisterPhysicsTypes();
}  // namespace engine
