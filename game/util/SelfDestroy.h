#pragma once
// Removes its object after a designer-set life: short-lived effects and debris.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace util {

class SelfDestroy : public engine::Component {
 public:
  /// Ages by the scaled frame time; destroys the object once the age reaches timeToLive.
  void Update() override;
  static void Reflect(engine::TypeBuilder<SelfDestroy>& t);

  /// Seconds of scaled time the object lives.
  float timeToLive = 0;
  /// Seconds lived so far.
  float age = 0;
};

}  // namespace util
