#pragma once
// Registers the navigation components (NavMeshSurface, NavMeshAgent, NavMeshObstacle) with their designer fields,
// and the navigation step in Stage::Animate (after tweens, before animators). Idempotent.
namespace engine {
void RegisterNavTypes();
}  // namespace engine
