#pragma once
// Sprite fracture. Explode() cuts the SpriteRenderer's picture on this object along its outline into
// convex pieces (about `fragmentCount`), makes each a root object with a PolygonSprite showing its part
// of the picture, a dynamic Rigidbody2D and a PolygonCollider2D, on layer `fragmentLayer`, active; then
// destroys this object. It happens once. A picture with no outline to trace (nothing painted, a single
// pixel) stays whole with a warning, and so does one too small at its scale for any piece to be a
// body; pieces too small or too thin for 2D physics are left out, so none reaches it degenerate.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Explodable : public Component {
 public:
  void Start() override;
  void Update() override;

  /// Breaks the sprite now (nothing happens the second time). Logs an error without a SpriteRenderer,
  /// a warning (once) when the sprite cannot be broken.
  void Explode();
  bool exploded() const { return exploded_; }
  /// Explode() found the sprite unbreakable and left it whole.
  bool untraceable() const { return untraceable_; }
  /// The fragments made by Explode (they may have been destroyed since).
  const std::vector<Ref<GameObject>>& fragments() const { return fragments_; }

  static void Reflect(TypeBuilder<Explodable>& t);

  /// Physics layer of the fragments (0..31).
  int fragmentLayer = 0;
  int fragmentCount = 24;
  /// 0: cuts derived from the object's name, so a scene breaks the same way every run.
  int randomSeed = 0;
  float fragmentGravityScale = 1.0f;
  /// World units each fragment is moved out from the sprite's centre when released (shows the cracks).
  float scatter = 0.0f;
  /// Seconds of scaled time after the first frame before breaking by itself; negative waits for Explode().
  float explodeAfterSeconds = -1.0f;

 private:
  bool exploded_ = false;
  bool untraceable_ = false;
  float waited_ = 0;
  std::vector<Ref<GameObject>> fragments_;
};

}  // namespace engine
