#include "GameTypes.h"

#include "combat/TimeManager.h"
#include "engine/core/TypeRegistry.h"

using engine::TypeRegistry;

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::Register<TimeManager>("TimeManager", TimeManager::kExecutionOrder);
}
