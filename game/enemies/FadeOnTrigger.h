#pragma once
// Sets its sprite's opacity to `hidescale` when it starts, keeping the tint. Its zone's entries and
// exits change nothing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class SpriteRenderer;
}

class FadeOnTrigger : public engine::Component {
 public:
  /// Takes the sprite renderer on this object (required), keeps its colour, sets the opacity.
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D*) override {}
  void OnTriggerExit2D(engine::Collider2D*) override {}

  static void Reflect(engine::TypeBuilder<FadeOnTrigger>& t);

  // ---- designer fields and state, in declaration order ----
  /// The opacity to set, 0..1.
  float hidescale = 0.0f;
  engine::Ref<engine::SpriteRenderer> sprite;
  /// The renderer's colour at start.
  engine::Color initColor;
};
