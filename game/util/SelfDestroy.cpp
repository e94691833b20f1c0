/*
 * Adds up an object's age on each Update and requests its destruction, skipping an object whose
 * destruction is already pending.
 */
#include "util/SelfDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace util {

void SelfDestroy::Update() {
  age += engine::Time::deltaTime;
  if (age >= timeToLive && !gameObject()->IsDestroyPending()) engine::Destroy(gameObject());
}

void SelfDestroy::Reflect(engine::TypeBuilder<SelfDestroy>& t) { t.Field("timeToLive", &SelfDestroy::timeToLive); }

}  // namespace util
