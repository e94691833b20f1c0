/*
 * Turns the running fight into JSON for the state dump. Install hands the application four section
 * functions; they look up the swordsman, the clocks and the enemies through their singletons and a
 * scene search each time they run, so nothing is cached between dumps. An absent controller or
 * clock manager gives null, while enemies give lists that may be empty. The helpers in the unnamed
 * namespace turn states into words and project sprites to pixels.
 */
#include "combat/CombatDump.h"

#include <algorithm>

#include "combat/CharacterController.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "engine/app/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using engine::Json;
using engine::JsonFloat;

namespace {

// The switch has no default label, so a compiler with switch warnings on can point out a state
// added later without a word here. A value outside the enumerators falls through to "?".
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

// Where a living enemy's figure lies on the screen: each sprite it shows as its four corners in pixels
// (x, y pairs in order round it), and the rectangle [left, top, right, bottom] round them all. The fallen
// body and blood on the "DiedBody" layer are not the figure. Null when it shows none or there is no camera.
Json FigureOnScreen(const Enemy& e) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam || e.isDie) return nullptr;
  // The box starts inside out, so the first corner replaces all four limits: a corner at (300,
  // 200) gives x0 = x1 = 300 and y0 = y1 = 200, and later corners only widen it.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  Json sprites = Json::array();
  for (engine::SpriteRenderer* r : e.GetComponentsInChildren<engine::SpriteRenderer>()) {
    // Alpha is tested as well as the enabled flag, because a sprite faded to nothing would
    // otherwise still stretch the rectangle.
    if (!r->enabled() || !r->sprite || r->color.a <= 0 || r->sortingLayerName == "DiedBody") continue;
    const engine::Rect b = r->localBounds();
    engine::Transform* t = r->transform();
    // The corners are taken in the sprite's own space and transformed one by one, so rotation and
    // scale survive: a sprite turned by 45 degrees gives a tilted quad, not an upright box.
    const engine::Vector3 corners[4] = {{b.x, b.y, 0}, {b.x + b.width, b.y, 0}, {b.x + b.width, b.y + b.height, 0},
                                        {b.x, b.y + b.height, 0}};
    Json quad = Json::array();
    for (const engine::Vector3& c : corners) {
      const engine::Vector3 s = cam->WorldToScreenPoint(t->TransformPoint(c));
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
      quad.push_back(JsonFloat(s.x));
      quad.push_back(JsonFloat(s.y));
    }
    sprites.push_back(quad);
  }
  // Still inside out means that no sprite passed the filter, since even a single corner makes x0
  // and x1 equal.
  if (x1 < x0) return nullptr;
  return Json{{"name", e.gameObject()->name},
              {"screenRect", Json::array({JsonFloat(x0), JsonFloat(y0), JsonFloat(x1), JsonFloat(y1)})},
              {"sprites", sprites}};
}

}  // namespace

void CombatDump::Install() {
  engine::Application::AddDumpSection("player", &CombatDump::Player);
  engine::Application::AddDumpSection("clocks", &CombatDump::Clocks);
  engine::Application::AddDumpSection("enemies", &CombatDump::Enemies);
  engine::Application::AddDumpSection("enemyFigures", &CombatDump::EnemyFigures);
}

Json CombatDump::Player() {
  CharacterController* c = CharacterController::Instance();
  if (!c) return nullptr;
  Json path = Json::array();
  for (const engine::Vector2& p : c->bouncePointList) path.push_back(Json::array({JsonFloat(p.x), JsonFloat(p.y)}));
  // The dress hook is a plain function pointer that starts null, so it is tested before the call.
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
  // Both arms are wrapped in Json to give the conditional one type. The key is written even
  // without a manager, so a reader finds the same five keys in every dump.
  j["playerTimeScale"] = tm ? Json(JsonFloat(tm->playerTimeScale)) : Json(nullptr);
  j["enemyTimeScale"] = tm ? Json(JsonFloat(tm->enemyTimeScale)) : Json(nullptr);
  j["timeScale"] = JsonFloat(engine::Time::timeScale);
  j["playerTime"] = tm ? Json(JsonFloat(tm->playerTime)) : Json(nullptr);
  j["enemyTime"] = tm ? Json(JsonFloat(tm->enemyTime)) : Json(nullptr);
  return j;
}

Json CombatDump::Enemies() {
  Json list = Json::array();
  // Fallen enemies stay in this list, marked by isDie, whereas EnemyFigures drops them. Entries of
  // the two lists must therefore not be paired by index.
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

Json CombatDump::EnemyFigures() {
  Json list = Json::array();
  for (Enemy* e : engine::FindObjectsOfType<Enemy>(true)) {
    Json figure = FigureOnScreen(*e);
    if (!figure.is_null()) list.push_back(figure);
  }
  return list;
}
