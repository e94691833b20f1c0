/*
 * Turns a touch by the player's body into one fracture followed by one scene explosion. The touch
 * stores its position in explodePos, and OnExplode breaks the sprite and hands that position on.
 * OnExplode is also registered by name; run without a touch, it uses the position taken in Awake.
 */
#include "enemies/ExplodeOnTriggerIn.h"

#include "enemies/ExplosionForceInScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Explodable.h"

void ExplodeOnTriggerIn::Awake() {
  _explodable = GetComponent<engine::Explodable>();
  explodePos = transform()->position();
}

void ExplodeOnTriggerIn::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->CompareTag("PlayerBody")) return;
  // Must come before OnExplode, which reads the centre from this field.
  explodePos = other->transform()->position();
  OnExplode();
}

void ExplodeOnTriggerIn::OnExplode() {
  engine::Explodable* fracture = _explodable.get();
  if (!fracture) {
    engine::Debug::LogError(gameObject()->name + ": ExplodeOnTriggerIn 需要同一物体上的 Explodable");
    return;
  }
  // A second body collider entering after the break ends here, so the explosion is not set off
  // twice.
  if (fracture->exploded()) return;
  fracture->Explode();
  // A sprite that could not be broken stays whole (the fracture has warned): nothing flies.
  if (!fracture->exploded()) return;
  // Looked up each time: the level holds exactly one.
  ExplosionForceInScene* scene = engine::FindObjectOfType<ExplosionForceInScene>();
  if (!scene) {
    engine::Debug::LogError(gameObject()->name + ": 场景中没有 ExplosionForceInScene");
    return;
  }
  scene->doExplosion(explodePos);
}

void ExplodeOnTriggerIn::Reflect(engine::TypeBuilder<ExplodeOnTriggerIn>& t) {
  t.Field("explodePos", &ExplodeOnTriggerIn::explodePos).Method("OnExplode", &ExplodeOnTriggerIn::OnExplode);
}
