#pragma once
// The level's one explosion: it goes where a breakable was touched, plays its sound, has the
// navigation surface rebuilt (the breakable no longer blocks the enemies' paths), and on the next
// physics step pushes every fragment within `radius` that is still on the fragment layer (10) away
// from the centre. A pushed fragment moves to layer 0 so no later explosion pushes it again; it
// slides to a stop, shrinks away after 3 s and is gone 6.51 s after the push (engine time, which
// bullet time stretches).
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class AudioSource;
class NavMeshSurface;
class Rigidbody2D;
}  // namespace engine

class ExplosionForceInScene : public engine::Component {
 public:
  /// The physics layer fragments wait on to be pushed.
  static constexpr int kFragmentLayer = 10;

  /// Takes the audio source of its own object.
  void Awake() override;

  /// Moves here, plays the sound, rebuilds the navigation surface and starts waitAndExplode.
  void doExplosion(engine::Vector3 position);
  /// After the next physics step: pushes the fragments in reach (logs "开始爆炸").
  engine::Task waitAndExplode();
  /// Pushes one fragment away from `explosionPosition` and removes it later; started, not awaited.
  engine::Task AddExplosionForce(engine::Rigidbody2D* body, float explosionForce, engine::Vector3 explosionPosition,
                                 float explosionRadius, float upliftModifier);

  static void Reflect(engine::TypeBuilder<ExplosionForceInScene>& t);

  // ---- fields, in declaration order ----
  /// The level's navigation surface (designer-set).
  engine::Ref<engine::NavMeshSurface> navMeshSurface;
  float force = 50.0f;
  /// World units.
  float radius = 5.0f;
  float upliftModifer = 5.0f;
  /// The audio source on this object; its clip is the explosion sound.
  engine::Ref<engine::AudioSource> audioSource;
};
