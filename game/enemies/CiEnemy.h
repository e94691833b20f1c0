#pragma once
// The ninja: it fades into a smudge while it closes in and shows itself only to strike or when hit.
// While the swordsman is within `skillDistance` it raises his danger sign; the controller's
// countWarning lets several ninjas share that one sign, which goes when the last of them leaves the
// radius or dies.
//
// Its animation graph needs, besides the base enemy's triggers and states, a layer 1 holding the
// states "CiShow" and "CiHide" (switched at once, not through transitions).
#include "enemies/Enemy.h"

class CiEnemy : public Enemy {
 public:
  /// Shows itself (layer 1 "CiShow") and swings 0.5 s of engine time later (the base attack).
  void Attack() override;
  /// Hides (layer 1 "CiHide") when closer to the player than skillDistance, then closes in as any enemy.
  void Pursuit() override;
  /// The warning step: joins the player's warning inside skillDistance, leaves it outside or when dead.
  void OnUpdate() override;
  /// Shows itself, then takes the hit as any enemy.
  void GetDamage(int demageValue) override;

  /// Leaves the warning if the object goes while it still counts (otherwise the sign would stay for good).
  void OnDestroy() override;
  /// Also while a swing it has shown itself for is still to come.
  bool AboutToStrike() const override;

  static void Reflect(engine::TypeBuilder<CiEnemy>& t);

  /// World units: radius of the hiding and of the warning.
  float skillDistance = 0.0f;
  /// Whether this enemy currently counts in the player's countWarning.
  bool isPlayerNearby = false;

 private:
  /// Distance to the player, or nothing when the player or the controller is missing.
  bool PlayerDistance(float& d) const;
  int pendingSwings_ = 0;  // delayed swings scheduled and not yet begun
  void LeaveWarning();
};
