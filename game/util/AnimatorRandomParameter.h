#pragma once
// Gives its object's animation state machine a random float "random" when created, so copies of the
// same figure (grass, lanterns) do not move in step.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace util {

class AnimatorRandomParameter : public engine::Component {
 public:
  /// Sets "random" on the object's animator to a value drawn from 0..1 (nothing without an animator).
  void Awake() override;
  static void Reflect(engine::TypeBuilder<AnimatorRandomParameter>& t);
};

}  // namespace util
