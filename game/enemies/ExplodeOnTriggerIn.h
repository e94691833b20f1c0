#pragma once
// A breakable piece of scenery (a lattice screen, a jar): when the swordsman's body touches its
// trigger, its sprite-fracture component breaks it into fragments and the level's one
// ExplosionForceInScene pushes them away from where he touched it. The breaking happens once: the
// fracture destroys this object. A sprite that cannot be broken stays whole, and then nothing is
// pushed and no sound plays.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Explodable;
}

class ExplodeOnTriggerIn : public engine::Component {
 public:
  /// Takes the fracture component of its own object; the explosion centre starts at its own position.
  void Awake() override;
  /// A "PlayerBody"-tagged collider entering: the centre moves to it and the object shatters.
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  /// Breaks the object and sets off the scene's explosion at explodePos.
  void OnExplode();

  static void Reflect(engine::TypeBuilder<ExplodeOnTriggerIn>& t);

  // ---- fields, in declaration order ----
  /// The sprite-fracture component on this object, taken at creation.
  engine::Ref<engine::Explodable> _explodable;
  /// The explosion centre: this object's position at creation, then the toucher's.
  engine::Vector3 explodePos;
};
