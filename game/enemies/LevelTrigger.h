#pragma once
// A goal zone: the swordsman entering it ends the level in success, while enemies still count and
// the level has not already succeeded. Past the last enemy's death (count 0) it does nothing, so the
// level run's own success is never doubled.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class LevelTrigger : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<LevelTrigger>&) {}
};
