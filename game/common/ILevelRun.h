#pragma once
// The level run as the combat code, the enemies and the level's props see it: kills, hearts, the
// level's end and the enemy container. Provided by the scene's LevelManager while it lives; reached
// through common::Link<ILevelRun>, absent in a scene without a level run.
namespace engine {
class Transform;
}  // namespace engine

namespace common {

class ILevelRun {
 public:
  virtual ~ILevelRun() = default;

  // ---- what the swordsman and the enemies report ----
  /// An enemy died (counts the kill, the streak and the level's end).
  virtual void EnemyDestroy() = 0;
  /// Seconds after death before an enemy's body is removed; 0 keeps it. Read at each death.
  virtual float EnemyFadeTime() const = 0;
  /// Shows this many hearts in the level's HUD.
  virtual void SetUIHeart(int health) = 0;
  /// Animates the HUD's hearts from this count on away over `timer` seconds (a hit's loss).
  virtual void AnimUIHeartLoss(int health, float timer) = 0;
  /// The player died and the death sequence has played out.
  virtual void LevelFail() = 0;
  /// Enemies the level counted at its start.
  virtual int EnemyStartCount() const = 0;
  /// Enemies the level still counts (a death is counted before the dead enemy reads this).
  virtual int EnemyCount() const = 0;

  // ---- what the level's props use (factory, zones, title sequence) ----
  /// The level's enemy container.
  virtual engine::Transform* EnemyList() const = 0;
  /// While set no new enemies are produced.
  virtual bool IsStop() const = 0;
  /// The level has been decided a success: read and set.
  virtual bool IsSucceed() const = 0;
  virtual void SetSucceed(bool succeed) = 0;
  /// Ends the level in success now.
  virtual void LevelSucceed() = 0;
  /// Hides the level's interface, and shows it again.
  virtual void HideUI() = 0;
  virtual void StopHideUI() = 0;
};

}  // namespace common
