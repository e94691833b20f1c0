#pragma once
// Removes its object `delayTime` seconds (scaled engine time) after it starts: spent effects, shards.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class DestroyDelay : public engine::Component {
 public:
  /// Destroys this component's object.
  void DestroyByTime();

  /// Schedules DestroyByTime after delayTime.
  void Start() override;

  static void Reflect(engine::TypeBuilder<DestroyDelay>& t);

  /// Seconds.
  float delayTime = 2.0f;
};
