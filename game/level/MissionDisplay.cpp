/*
 * Chooses the goal the endless HUD shows and routes each completed goal to that HUD or to the
 * pop-up queue. StartLevelMission stores the chosen goal's index in the level run, and
 * UpdateMission compares later completions with it, so in an endless run the start call has to
 * come first. The level run is fetched through its link on each call, so no state is held here.
 */
#include "level/MissionDisplay.h"

#include <string>

#include "common/IGoalHost.h"
#include "common/Link.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "level/LevelGoal.h"
#include "level/LevelGoalManager.h"
#include "level/MissionItem.h"
#include "level/MissionPopupQueue.h"

using common::IGoalHost;
using common::Link;

namespace {
/// The endless HUD's mission items; none without a level run.
std::vector<MissionItem*> HudItems() {
  const IGoalHost* level = Link<IGoalHost>::Get();
  return level ? level->EndlessLevelMission() : std::vector<MissionItem*>{};
}
}  // namespace

void MissionDisplay::StartLevelMission() {
  LevelGoalManager::LoadLevelGoalCompleted();
  const std::vector<LevelGoal>& goals = LevelGoalManager::levelGoals();
  if (goals.empty()) {
    engine::Debug::LogError("目标表为空，无尽模式的任务栏没有可显示的目标");
    return;
  }
  const LevelGoal* shown = &goals.back();  // every goal done: the last one, as completed
  // The first open goal in list order wins: with completed flags true, true, false, false the
  // third is shown.
  for (const LevelGoal& g : goals) {
    if (!g.completed) {
      shown = &g;
      break;
    }
  }
  if (IGoalHost* level = Link<IGoalHost>::Get()) level->SetMissionIndex(shown->index);
  for (MissionItem* item : HudItems())
    if (item) item->SetMissonItem(shown->completed, shown->name, shown->desc, shown->reward);
}

void MissionDisplay::UpdateLevelMission(const LevelGoal& g) {
  for (MissionItem* item : HudItems())
    if (item) item->SetMissonItem(g.completed, g.name, g.desc, g.reward);
}

void MissionDisplay::UpdateMission(const LevelGoal& g) {
  const IGoalHost* level = Link<IGoalHost>::Get();
  const int shownIndex = level ? level->MissionIndex() : 0;
  if (level && level->IsEndless() && g.index == shownIndex) {
    // The stored index stays as it is, so the HUD keeps this goal and does not move on to the next
    // open one.
    UpdateLevelMission(g);
  } else if (g.index != shownIndex) {
    const auto prefab = level ? level->MissionPrefab() : nullptr;
    engine::Transform* list = level ? level->MissionList() : nullptr;
    if (!prefab || !list) {
      engine::Debug::LogWarning("关卡没有任务弹窗的模板或容器，目标「" + g.name + "」不弹出");
    } else {
      MissionPopupQueue::Of(list)->Push(prefab, g);
    }
  }
  engine::Debug::Log("完成任务：" + std::to_string(g.index) + "-" + g.name);
}
