/*
 * Moves a killed enemy's body out of the way of the living in two steps. OnDie changes what must
 * change at once and stores the level's counts in two fields; ChangeLayer, started by name half a
 * second later, reads them back to set the depth.
 */
#include "enemies/EnemyControlExtra.h"

#include "common/ILevelRun.h"
#include "common/Link.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/SpriteRenderer.h"

void EnemyControlExtra::OnDie() {
  for (const auto& s : characterSprites)
    if (engine::SpriteRenderer* r = s.get()) r->sortingLayerName = "DiedBody";
  if (auto* agent = GetComponent<engine::NavMeshAgent>()) agent->set_enabled(false);
  const common::ILevelRun* run = common::Link<common::ILevelRun>::Get();
  // Kept in fields because the delayed call takes no arguments: deaths during the half second do
  // not alter this body's depth. Without a level run both are 0.
  startCount = run ? run->EnemyStartCount() : 0;
  enemyCount = run ? run->EnemyCount() : 0;
  Invoke("ChangeLayer", 0.5f);
}

void EnemyControlExtra::ChangeLayer() {
  engine::Transform* t = transform();
  engine::Vector3 p = t->localPosition();
  // With 10 enemies at the start and 7 left, z is 3 × -0.1 = -0.3.
  p.z = static_cast<float>(startCount - enemyCount) * -0.1f;
  t->set_localPosition(p);
}

void EnemyControlExtra::Reflect(engine::TypeBuilder<EnemyControlExtra>& t) {
  t.Field("characterSprites", &EnemyControlExtra::characterSprites)
      .Field("startCount", &EnemyControlExtra::startCount)
      .Field("enemyCount", &EnemyControlExtra::enemyCount)
      .Method("OnDie", &EnemyControlExtra::OnDie)
      .Method("ChangeLayer", &EnemyControlExtra::ChangeLayer);
}
