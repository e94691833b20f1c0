#pragma once
// The level run as the goal tracker and its mission display see it: the endless figures they add to
// and the HUD and pop-ups they fill. Provided by the scene's LevelManager while it lives; reached
// through common::Link<IGoalHost>, whose absence is how the tracker knows there is no level run.
#include <memory>
#include <vector>

class MissionItem;
namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace common {

class IGoalHost {
 public:
  virtual ~IGoalHost() = default;

  /// Whether the level is the endless one.
  virtual bool IsEndless() const = 0;
  /// Adds a closed streak's length to the run's streak kills (killDouble).
  virtual void AddKillDouble(int kills) = 0;
  /// Adds a completed goal's reward to the run's goal coins (killMission).
  virtual void AddKillMission(int reward) = 0;
  /// The goal on the endless mission display: read and set.
  virtual int MissionIndex() const = 0;
  virtual void SetMissionIndex(int index) = 0;
  /// The mission items of the endless HUD (dead ones left out).
  virtual std::vector<MissionItem*> EndlessLevelMission() const = 0;
  /// Container and template of the goal pop-ups (either may be unset).
  virtual engine::Transform* MissionList() const = 0;
  virtual std::shared_ptr<const engine::Template> MissionPrefab() const = 0;
};

}  // namespace common
