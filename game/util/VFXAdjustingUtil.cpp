/*
 * Gathers an effect's particle systems with the root placed first; the loop skips the root so that
 * it is listed once.
 */
#include "util/VFXAdjustingUtil.h"

#include "engine/core/GameObject.h"

namespace quorvel::scripts::util {

std::vector<engine::ParticleSystem*> VFXAdjustingUtil::getAllParticleSystems(engine::ParticleSystem* root) {
  std::vector<engine::ParticleSystem*> out{root};
  for (engine::ParticleSystem* p : root->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
    if (p != root) out.push_back(p);
  return out;
}

}  // namespace quorvel::scripts::util
