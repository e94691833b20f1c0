/*
 * Registers the dress index and the four effect references under their field names for reflection;
 * there is no behaviour here.
 */
#include "combat/DressPartecalManager.h"

void DressPartecalManager::Reflect(engine::TypeBuilder<DressPartecalManager>& t) {
  t.Field("particelIndex", &DressPartecalManager::particelIndex)
      .Field("fxXuli", &DressPartecalManager::fxXuli)
      .Field("inSpark", &DressPartecalManager::inSpark)
      .Field("inPhaseThree", &DressPartecalManager::inPhaseThree)
      .Field("fxAttackOutLiner", &DressPartecalManager::fxAttackOutLiner);
}
