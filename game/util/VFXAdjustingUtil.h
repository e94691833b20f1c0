#pragma once
// Effect helpers: the particle systems that make up one effect.
#include <vector>

#include "engine/render/ParticleSystem.h"

namespace quorvel::scripts::util {

class VFXAdjustingUtil {
 public:
  /// `root` first, then every particle system on its object and below it, inactive ones included, depth first.
  static std::vector<engine::ParticleSystem*> getAllParticleSystems(engine::ParticleSystem* root);
};

}  // namespace quorvel::scripts::util
