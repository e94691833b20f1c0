#include "combat/CombatDump.h"

#include "combat/CharacterController.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "engine/app/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using engine::Json;
using engine::JsonFloat;

namespace {

const char* Name(CharacterState s) {
  switch (s) {
    case CharacterState::Idle: return "Idle";
    case CharacterState::In: return "In";
    case CharacterState::Out: return "Out";
    case CharacterState::ForceOut: return "ForceOut";
    case CharacterState::Tired: return "Tired";
  }
  return "?";
}

const char* Name(EnemyState s) {
  switch (s) {
    case EnemyState::idle: return "idle";
    case EnemyState::attack: return "attack";
    case EnemyState::pursuit: return "pursuit";
  }
  return "?";
}

Json Point(engine::Vector3 p) { return Json::array({JsonFloat(p.x), JsonFloat(p.y), JsonFloat(p.z)}); }

}  // namespace

void CombatDump::Install() {
  engine::Application::AddDumpSection("player", &CombatDump::Player);
  engine::Application::AddDumpSection("clocks", &CombatDump::Clocks);
  engine::Application::AddDumpSection("enemies", &CombatDump::Enemies);
}

Json CombatDump::Player() {
  CharacterController* c = CharacterController::Instance();
  if (!c) return nullptr;
  Json path = Json::array();
  for (const engine::Vector2& p : c->bouncePointList) path.push_back(Json::array({JsonFloat(p.x), JsonFloat(p.y)}));
  return Json{{"position", Point(c->transform()->position())},
              {"rotation", JsonFloat(c->transform()->eulerAngles().z)},
              {"state", Name(c->state)},
              {"health", c->health},
              {"mana", JsonFloat(c->mana)},
              {"previewMana", JsonFloat(c->previewMana)},
              {"inAccumulatedTime", JsonFloat(c->inAccumulatedTime)},
              {"isDied", c->isDied},
              {"bouncePointList", path},
              {"totalTravel", JsonFloat(c->totalTravel)},
              {"dress", dressOnFigure ? dressOnFigure() : Json(nullptr)}};
}

Json CombatDump::Clocks() {
  Json j;
  TimeManager* tm = TimeManager::Instance();
  j["playerTimeScale"] = tm ? Json(JsonFloat(tm->playerTimeScale)) : Json(nullptr);
  j["enemyTimeScale"] = tm ? Json(JsonFloat(tm->enemyTimeScale)) : Json(nullptr);
  j["timeScale"] = JsonFloat(engine::Time::timeScale);
  j["playerTime"] = tm ? Json(JsonFloat(tm->playerTime)) : Json(nullptr);
  j["enemyTime"] = tm ? Json(JsonFloat(tm->enemyTime)) : Json(nullptr);
  return j;
}

Json CombatDump::Enemies() {
  Json list = Json::array();
  for (Enemy* e : engine::FindObjectsOfType<Enemy>(true)) {
    list.push_back(Json{{"name", e->gameObject()->name},
                        {"enemyType", e->enemyType},
                        {"position", Point(e->transform()->position())},
                        {"health", e->health},
                        {"state", Name(e->state)},
                        {"isDie", e->isDie},
                        {"isTrigger", e->isTrigger}});
  }
  return list;
}
