/*
 * Registers the base collider first, then the box and sphere whose Reflect functions name it as
 * Base, each under its class name.
 */
#include "engine/physics3d/Physics3DTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics3d/BoxCollider3D.h"
#include "engine/physics3d/Collider3D.h"
#include "engine/physics3d/SphereCollider3D.h"

namespace engine {

void RegisterPhysics3DTypes() {
  TypeRegistry::Register<Collider3D>("Collider3D");
  TypeRegistry::Register<BoxCollider3D>("BoxCollider3D");
  TypeRegistry::Register<SphereCollider3D>("SphereCollider3D");
}

}  // namespace engine
