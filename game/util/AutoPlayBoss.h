#pragma once
// The autoplay bot's play against the boss. The boss is no soldier to be read by its attack zone: it
// charges a dash along a red aim line and then rests. So while a boss lives and no other enemy does, this
// plays the frame instead of the bot's general fight: it strikes through the boss whenever a strike can
// hurt it (in its rest, or early in its wind-up), and otherwise, when the boss's planned path or its
// running dash comes near the swordsman, it dashes out of the line. It feeds the pointer through the bot,
// so every dash still goes through the real input path.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class BossEnemy;
class CharacterController;

namespace util {

class AutoPlay;

class AutoPlayBoss {
 public:
  /// Plays this frame when the fight is the boss's alone; answers whether it did (the bot then does nothing more).
  bool Step(AutoPlay& bot, CharacterController& cc);

  /// Figures for the bot's dump: strikes and dodges begun.
  int strikes() const { return strikes_; }
  int dodges() const { return dodges_; }

 private:
  enum class Intent { None, Strike, Dodge, Approach };
  /// The living boss of the scene when it fights alone, else null.
  static BossEnemy* LoneBoss();
  /// Whether a strike begun now can hurt the boss when it lands.
  static bool Open(const BossEnemy& boss);
  /// Closest distance from `p` to the boss's planned path (or its remaining run).
  static float DistanceToBossPath(const BossEnemy& boss, engine::Vector2 p);
  /// A dash through the boss: aim and the breath it needs; false when none is in reach.
  bool PlanStrike(AutoPlay& bot, const CharacterController& cc, const BossEnemy& boss);
  /// A dash out of the boss's line; false when nothing safer is in reach.
  bool PlanDodge(AutoPlay& bot, const CharacterController& cc, const BossEnemy& boss);

  Intent intent_ = Intent::None;
  engine::Vector2 dir_;
  /// Seconds of breath to gather before letting go.
  float breath_ = 0.0f;
  /// Frames the current press has waited for the controller.
  int pressFrames_ = 0;
  /// The boss controller's state last traced.
  int lastBossState_ = -1;
  int strikes_ = 0;
  int dodges_ = 0;
};

}  // namespace util
