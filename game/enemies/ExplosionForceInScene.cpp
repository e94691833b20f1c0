/*
 * Runs an explosion as a chain of unawaited tasks. doExplosion does the immediate part and starts
 * waitAndExplode, which waits for physics, collects the colliders in reach and starts one
 * AddExplosionForce per fragment. Each of those then lives on its own until its fragment is
 * removed.
 */
#include "enemies/ExplosionForceInScene.h"

#include "engine/async/Awaitables.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

using engine::Ref;
using engine::Task;
using engine::Vector2;
using engine::Vector3;

void ExplosionForceInScene::Awake() { audioSource = GetComponent<engine::AudioSource>(); }

void ExplosionForceInScene::doExplosion(Vector3 position) {
  transform()->set_position(position);
  if (engine::AudioSource* a = audioSource.get()) a->Play();
  // The breakable is being destroyed this frame; the surface's gathering already leaves it out.
  if (engine::NavMeshSurface* s = navMeshSurface.get()) s->UpdateNavMeshAsync().Forget();
  // Started after the move above, because the task takes the centre from this object's transform.
  waitAndExplode().Forget();
}

Task ExplosionForceInScene::waitAndExplode() {
  // Ties the wait to this component, so the task ends with it instead of reading its transform
  // afterwards.
  co_await engine::BindTo(this);
  // The fragments are made this frame; their bodies join the world at the next step.
  co_await engine::WaitForFixedUpdate();
  // One copy of the centre serves the overlap query and every push of this explosion.
  const Vector3 here = transform()->position();
  std::vector<Ref<engine::Collider2D>> hits;
  for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(Vector2(here.x, here.y), radius)) hits.emplace_back(c);
  engine::Debug::Log("开始爆炸");
  for (auto& ref : hits) {
    engine::Collider2D* c = ref.get();
    // The list holds references rather than bare pointers, so a collider that has gone by its turn
    // is skipped.
    if (!c) continue;
    engine::GameObject* g = c->gameObject();
    auto* body = g->GetComponent<engine::Rigidbody2D>();
    if (!body || g->layer() != kFragmentLayer) continue;
    AddExplosionForce(body, force, here, radius, upliftModifer).Forget();
  }
}

Task ExplosionForceInScene::AddExplosionForce(engine::Rigidbody2D* body, float explosionForce,
                                              Vector3 explosionPosition, float explosionRadius,
                                              float upliftModifier) {
  engine::GameObject* fragment = body->gameObject();
  // The fragment's removal ends this; the explosion's own object may go first.
  co_await engine::BindTo(fragment);
  fragment->set_layer(0);
  // With no gravity the fragment does not fall, and the drag values wear down its slide and spin.
  body->set_gravityScale(0.0f);
  body->set_drag(5.0f);
  body->set_angularDrag(1.0f);

  const Vector3 at = fragment->transform()->position();
  // The push weakens linearly with distance: at d = 2, radius 5 and force 50 it is (1 - 0.4) × 50
  // = 30, and at d = 5 it is 0. A fragment exactly on the centre has no direction, so the
  // threshold avoids a division by zero and leaves it without this push.
  const float d = Vector3::Distance(explosionPosition, at);
  Vector3 dir = d > 0.00001f ? (at - explosionPosition) / d : Vector3();
  const Vector3 push = dir * ((1.0f - d / explosionRadius) * explosionForce);
  body->AddForce(Vector2(push.x, push.y));
  // Tested on the scene's own modifier; the factor uses the one passed in (with the defaults, 0).
  if (upliftModifer != 0.0f) body->AddForce(Vector2(0.0f, (1.0f - upliftModifier / explosionRadius) * explosionForce));

  // From here on the task uses only the fragment and its transform, no member of this object,
  // since this object may be gone by then. Keep it that way.
  co_await engine::Delay(3000);
  engine::Transform* t = fragment->transform();
  engine::DOScale(t, Vector3(0, 0, 0), 0.5f);
  // Counted from the start of the shrinking, which takes 500 ms of it; the fragment then waits
  // about 3 s at zero scale.
  co_await engine::Delay(3510);
  // Ends tweens on the transform before their target is destroyed.
  engine::TweenManager::Kill(t);
  engine::Destroy(fragment);
}

void ExplosionForceInScene::Reflect(engine::TypeBuilder<ExplosionForceInScene>& t) {
  t.Field("navMeshSurface", &ExplosionForceInScene::navMeshSurface)
      .Field("force", &ExplosionForceInScene::force)
      .Field("radius", &ExplosionForceInScene::radius)
      .Field("upliftModifer", &ExplosionForceInScene::upliftModifer);
}
