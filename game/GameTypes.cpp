#include "GameTypes.h"

#include "combat/CharacterController.h"
#include "combat/CombatDump.h"
#include "combat/CombatSounds.h"
#include "combat/CursorControl.h"
#include "combat/DressPartecalManager.h"
#include "combat/MobieControl.h"
#include "combat/PCControl.h"
#include "combat/PlayerAnimControl.h"
#include "combat/ScreenCursorToWorld2D.h"
#include "combat/SetPosition.h"
#include "combat/SwordsmanSounds.h"
#include "combat/TimeManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyControlExtra.h"
#include "enemies/FindEnemyScript.h"
#include "engine/core/TypeRegistry.h"
#include "level/EndGame.h"
#include "level/GoalDump.h"
#include "level/LevelDump.h"
#include "level/LevelGoalManager.h"
#include "level/LevelManager.h"
#include "level/MissionItem.h"
#include "level/PanelShow.h"
#include "save/SaveLoadManager.h"

using engine::TypeRegistry;

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::Register<TimeManager>("TimeManager", TimeManager::kExecutionOrder);
  TypeRegistry::Register<SaveLoadManager>("SaveLoadManager", SaveLoadManager::kExecutionOrder);
  SaveLoadManager::InstallDumpSection();
  TypeRegistry::Register<LevelManager>("LevelManager", LevelManager::kExecutionOrder);
  TypeRegistry::Register<PanelShow>("PanelShow");
  TypeRegistry::Register<EndGame>("EndGame");
  LevelDump::Install();
  TypeRegistry::Register<CharacterController>("CharacterController");
  TypeRegistry::Register<SetPosition>("SetPosition");
  TypeRegistry::Register<CursorControl>("CursorControl");
  TypeRegistry::Register<ScreenCursorToWorld2D>("ScreenCursorToWorld2D");
  TypeRegistry::Register<DressPartecalManager>("DressPartecalManager");
  TypeRegistry::Register<PlayerAnimControl>("PlayerAnimControl");
  TypeRegistry::Register<MobieControl>("MobieControl");
  TypeRegistry::Register<PCControl>("PCControl", PCControl::kExecutionOrder);
  // Scene data names these clips by handle, so they exist before any scene is read.
  SwordsmanSounds::Register();
  TypeRegistry::Register<Enemy>("Enemy");
  TypeRegistry::Register<EnemyControlExtra>("EnemyControlExtra");
  TypeRegistry::Register<FindEnemyScript>("FindEnemyScript");
  CombatSounds::Register();
  CombatDump::Install();
  TypeRegistry::Register<LevelGoalManager>("LevelGoalManager");
  TypeRegistry::Register<MissionItem>("MissionItem");
  GoalDump::Install();
}
