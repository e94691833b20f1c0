#include "engine/nav/NavTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void RegisterNavTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::Register<NavMeshSurface>("NavMeshSurface");
  TypeRegistry::Register<NavMeshAgent>("NavMeshAgent");
  TypeRegistry::Register<NavMeshObstacle>("NavMeshObstacle");
  // Moved walls are noticed after the tweens have placed them and asked for before the surfaces
  // poll their builds, so a request made here starts building in the same frame.
  Engine::AddStageCallback(
      Stage::Animate, [] { NavMeshObstacle::UpdateAll(Time::deltaTime); }, 40);
  // After the tweens (order 0), which may have written agents' next positions this frame.
  Engine::AddStageCallback(
      Stage::Animate, [] { NavMeshAgent::UpdateAll(Time::deltaTime); }, 50);
}

}  // namespace engine
