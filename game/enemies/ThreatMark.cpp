/*
 * Creates a warning mark for an enemy and keeps it in step with that enemy. Attach builds the mark
 * from its template, links it and runs LateUpdate once by hand; after that the engine's own
 * LateUpdate calls carry on. Only the sprite renderer is switched, so the object stays active and
 * can show the mark again.
 */
#include "enemies/ThreatMark.h"

#include "common/IAssists.h"
#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/SpriteRenderer.h"

ThreatMark* ThreatMark::Attach(Enemy* e) {
  if (!e) return nullptr;
  engine::GameObject* mark = nullptr;
  try {
    mark = engine::Instantiate(engine::Template::Load(kTemplate), e->transform());
  } catch (const std::exception& ex) {
    // Shared by all calls, so a template that fails to load is reported once and not for each
    // enemy.
    static bool warned = false;
    if (!warned) engine::Debug::LogWarning(std::string("威胁标记无法生成：") + ex.what());
    warned = true;
    return nullptr;
  }
  auto* m = mark ? mark->GetComponent<ThreatMark>() : nullptr;
  if (!m) {
    engine::Debug::LogWarning(std::string(kTemplate) + " 缺少 ThreatMark");
    return nullptr;
  }
  m->enemy = e;
  // Gives the mark its right place and visibility at once, without waiting for the next frame.
  m->LateUpdate();
  return m;
}

bool ThreatMark::shown() const {
  const auto* sprite = GetComponent<engine::SpriteRenderer>();
  return sprite && sprite->enabled() && gameObject()->activeInHierarchy();
}

void ThreatMark::LateUpdate() {
  Enemy* e = enemy.get();
  auto* sprite = GetComponent<engine::SpriteRenderer>();
  if (!sprite) return;
  // Without an enemy this is false, so the mark is hidden before the return below.
  const bool show = e && common::IAssists::Shapes() && e->AboutToStrike();
  if (sprite->enabled() != show) sprite->set_enabled(show);
  if (!e) return;
  const engine::Vector3 p = e->transform()->position();
  transform()->set_position({p.x, p.y + height, p.z});
  // The mark is the enemy's child and would turn with it; the world rotation is therefore reset
  // after each move. An enemy at y 2 with height 1.3 has its mark at y 3.3.
  transform()->set_rotation(engine::Quaternion::identity());
}

void ThreatMark::Reflect(engine::TypeBuilder<ThreatMark>& t) {
  t.Field("enemy", &ThreatMark::enemy).Field("height", &ThreatMark::height);
}
