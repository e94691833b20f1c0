#pragma once
// The boss: a second swordsman that moves only by dashing, through its own BossController. It keeps
// the enemy state machine (notice, turn, attack) but its attack is one of three dashes chosen by its
// health: a straight dash at the swordsman above 6, a bank shot found by searching the aim (4 to 6),
// and a bank shot off at least two walls below 4. Its charge is the wind-up a player reads and dodges;
// after each strike it takes it cannot be hurt for 3 s of engine time. Its death counts for the level
// and drops any charge in progress; its body stays.
//
// Its figure is a PlayerAnimControl with `isEnemyType` set (same states as the swordsman's). The boss
// does not walk: it has no navigation agent.
#include <cstdint>
#include <string>

#include "enemies/Enemy.h"
#include "engine/async/Task.h"

class BossController;
class PlayerAnimControl;

class BossEnemy : public Enemy {
 public:
  /// Starts one dash attack chosen by health, unless one is in progress.
  void Attack() override;
  /// Does nothing: the boss stands.
  void Idle() override;
  /// Does nothing: the boss turns in the state machine but never walks.
  void Pursuit() override;
  /// Takes the strike unless guarded (3 s after a hit, or late in a charge); hats, hurt, beHit, guard.
  void GetDamage(int demageValue) override;
  /// Once: the figure dies, the body's collider goes off, the level counts the kill, the charge drops.
  void GetDeath() override;

  /// Aims at the swordsman, charges 800 ms of engine time and releases; then rests canGetDamageTime.
  engine::Task DashStraight();
  /// Searches 15 times for a bank shot that meets the swordsman (angles from 102°), then releases.
  engine::Task Dash2();
  /// Searches 30 times for a shot off at least two walls that meets him (angles from 125°), then releases.
  engine::Task Dash3();
  /// The guard after a hit ends.
  void ReCanGetDamage();

  void Start() override;

  static void Reflect(engine::TypeBuilder<BossEnemy>& t);

  /// Name of the attack the last Attack() started ("" before the first).
  const std::string& lastAttackName() const { return lastAttack_; }
  /// Seconds of engine time before the guard after the last hit ends (0 when not guarded).
  float GuardTimeLeft() const;

  // ---- designer fields and state, in declaration order ----
  /// The boss's figure. Required.
  engine::Ref<PlayerAnimControl> playerAnimControl;
  /// The dash engine on this object. Required.
  engine::Ref<BossController> bc;
  /// A strike may hurt it now: the charge clears it past its middle threshold, the attack sets it after the release.
  bool canGetDamage = true;
  /// Milliseconds the boss rests after releasing a dash.
  int32_t canGetDamageTime = 0;
  /// An attack is in progress.
  bool isAttack = false;
  /// Cleared for 3 s after each hit taken.
  bool canGetDamageAbove = true;

 private:
  /// The bank-shot search shared by Dash2 and Dash3: `passes` searches, each after `waitMs` of real
  /// time, over angles from `firstAngle` in 5° steps below `endAngle`; an aim qualifies when its plan
  /// meets the swordsman with at least `minPoints` points. Answers nothing; the aim stays on the last pass's.
  engine::Task SearchBankShot(int passes, long waitMs, int firstAngle, int endAngle, size_t minPoints, bool logCharge);

  std::string lastAttack_;
  /// Engine time (scaled) at which the guard of the last hit ends.
  float guardEnds_ = 0.0f;
};
