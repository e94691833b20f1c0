#pragma once
// Hides its own object when a wall (layer 8) enters its zone, e.g. a prop that must not show through
// a wall it was pushed into.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class HideOnTrigger : public engine::Component {
 public:
  /// The wall layer of the level.
  static constexpr int kWallLayer = 8;

  void OnTriggerEnter2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<HideOnTrigger>& t);

  bool canCrossWall = true;
};
