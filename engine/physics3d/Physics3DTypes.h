#pragma once
// Registers the 3D collider types so scenes and templates can name them.
namespace engine {
void RegisterPhysics3DTypes();
}  // namespace engine
