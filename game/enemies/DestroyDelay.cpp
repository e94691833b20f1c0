/*
 * Schedules one delayed call at Start, and that call removes the whole game object, not just this
 * component.
 */
#include "enemies/DestroyDelay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void DestroyDelay::Start() { Invoke("DestroyByTime", delayTime); }

void DestroyDelay::DestroyByTime() { engine::Destroy(gameObject()); }

void DestroyDelay::Reflect(engine::TypeBuilder<DestroyDelay>& t) {
  t.Field("delayTime", &DestroyDelay::delayTime).Method("DestroyByTime", &DestroyDelay::DestroyByTime);
}
