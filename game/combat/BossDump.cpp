/*
 * Builds the boss entry of the state dump as JSON. Install hands Boss to the application as the
 * callback for that section, and Boss reads the first BossEnemy found and, through its bc
 * reference, the dash engine's plan and charge. It changes no field of either.
 */
#include "combat/BossDump.h"

#include "combat/BossController.h"
#include "combat/BossEnemy.h"
#include "engine/app/Application.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using engine::Json;
using engine::JsonFloat;

void BossDump::Install() { engine::Application::AddDumpSection("boss", &BossDump::Boss); }

Json BossDump::Boss() {
  const std::vector<BossEnemy*> bosses = engine::FindObjectsOfType<BossEnemy>(true);
  if (bosses.empty()) return nullptr;
  const BossEnemy* b = bosses.front();
  const engine::Vector3 p = b->transform()->position();
  Json dash = nullptr;
  // Without a dash engine the entry stays null, which a reader can tell apart from an engine that
  // is merely Idle.
  if (const BossController* c = b->bc.get()) {
    Json path = Json::array();
    for (const engine::Vector2& q : c->bouncePointList) path.push_back(Json::array({JsonFloat(q.x), JsonFloat(q.y)}));
    // A state value without a registered name gives null here; the "?" fallback keeps a null
    // pointer out of the JSON string.
    const char* state = engine::EnumToName(c->state);
    dash = Json{{"state", state ? state : "?"},
                {"inAccumulatedTime", JsonFloat(c->inAccumulatedTime)},
                {"mana", JsonFloat(c->mana)},
                {"previewMana", JsonFloat(c->previewMana)},
                {"aim", Json::array({JsonFloat(c->mouse.x), JsonFloat(c->mouse.y)})},
                {"bouncePointList", path},
                {"traveledDistance", JsonFloat(c->traveledDistance())}};
  }
  // The attack is written as null, not as an empty string, until the first Attack has chosen one.
  return Json{{"name", b->gameObject()->name},
              {"position", Json::array({JsonFloat(p.x), JsonFloat(p.y)})},
              {"health", b->health},
              {"isDie", b->isDie},
              {"attack", b->lastAttackName().empty() ? Json(nullptr) : Json(b->lastAttackName())},
              {"isAttack", b->isAttack},
              {"canGetDamage", b->canGetDamage},
              {"canGetDamageAbove", b->canGetDamageAbove},
              {"guardTimer", JsonFloat(b->GuardTimeLeft())},
              {"dash", dash}};
}
