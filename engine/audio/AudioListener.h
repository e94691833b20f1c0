#pragma once
// Where positional sounds are heard from; put one on the main camera. Without one, the object tagged
// "MainCamera" stands in; without either, positional sources are not attenuated.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class AudioListener : public Component {
 public:
  /// The first enabled listener of the running scene, or nullptr.
  static AudioListener* current();

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<AudioListener>&) {}
};

}  // namespace engine
