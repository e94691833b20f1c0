#pragma once
// The mark over an enemy about to strike: a spiked ink burst whose shape, not only its red, says that a
// blow is coming, for players who do not tell colours apart. Every enemy puts one over its head when it
// starts (from templates/threat_mark.json); the mark shows while the enemy's AboutToStrike() holds and the
// player's threat-shape assist is on, and it stands upright above the enemy however the enemy turns.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

class Enemy;

class ThreatMark : public engine::Component {
 public:
  /// Puts a mark over `enemy` (its child, from the mark's template); null with a warning when the template
  /// cannot be made.
  static ThreatMark* Attach(Enemy* enemy);
  /// Whether the mark is drawn now.
  bool shown() const;

  /// Shows or hides the mark by the enemy's state and keeps it upright over the enemy.
  void LateUpdate() override;
  static void Reflect(engine::TypeBuilder<ThreatMark>& t);

  static constexpr const char* kTemplate = "templates/threat_mark.json";

  /// The enemy it warns of.
  engine::Ref<Enemy> enemy;
  /// World units above the enemy's centre.
  float height = 1.3f;
};
