#pragma once
// The level run's goal display: the endless HUD's mission items, which show the first open goal,
// and the pop-ups of the other goals completed during a run, shown one at a time at the top edge of the
// screen (MissionPopupQueue), each gone five seconds after it came when none waits behind it. It uses
// the level run's mission fields (endlessLevelMission, missionIndex, missionList, missionPrefab)
// through the common::IGoalHost link; with no level run linked it shows nothing.
class LevelGoal;

class MissionDisplay {
 public:
  /// At the endless level's start: reads the completed flags, picks the first open goal (the last
  /// goal, shown as completed, once all are done), stores its index as the level's missionIndex and
  /// shows it on every mission item.
  static void StartLevelMission();
  /// A goal was completed: the HUD shows it as completed when it is the endless level's displayed
  /// goal; any other goal joins missionList's queue of pop-ups (MissionPopupQueue). Logs the completion.
  static void UpdateMission(const LevelGoal& levelGoal);
  /// Every mission item of the endless HUD set to `levelGoal`.
  static void UpdateLevelMission(const LevelGoal& levelGoal);

  /// Scaled seconds a pop-up stays when no other waits behind it.
  static constexpr float kPopupSeconds = 5.0f;
};
