/*
 * Fills the engine's type registry with the game's components, so that scene data can name them,
 * and sets up what goes with them: clips, dump hooks, the focus mark and a per-frame text size.
 * All of it happens in one function that does its work on the first call and returns at once on
 * later ones. It has to run before a scene is read, because scene data refers to types by the
 * strings given here and to clips by their handles. Where one type extends another, the base is
 * registered first.
 */
#include "GameTypes.h"

#include "audio/AudioManager.h"
#include "audio/BgmTrigger.h"
#include "audio/UiSounds.h"
#include "combat/BossController.h"
#include "combat/BossDump.h"
#include "combat/BossEnemy.h"
#include "combat/CharacterController.h"
#include "combat/CombatDump.h"
#include "combat/CombatSounds.h"
#include "combat/CursorControl.h"
#include "combat/DressPartecalManager.h"
#include "combat/MobieControl.h"
#include "combat/PCControl.h"
#include "combat/PadControl.h"
#include "combat/PlayerAnimControl.h"
#include "combat/ScreenCursorToWorld2D.h"
#include "combat/SetPosition.h"
#include "combat/SwordsmanSounds.h"
#include "common/DisableURPDebugUpdater.h"
#include "common/IAssists.h"
#include "common/MMFPlayerAdjust.h"
#include "common/TimeManager.h"
#include "enemies/CiEnemy.h"
#include "enemies/DestroyDelay.h"
#include "enemies/Door.h"
#include "enemies/ExplodeOnTriggerIn.h"
#include "enemies/ExplosionForceInScene.h"
#include "enemies/DunEnemy.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyControlExtra.h"
#include "enemies/EnemyFactory.h"
#include "enemies/EnemyTrigger.h"
#include "enemies/FadeOnTrigger.h"
#include "enemies/FindEnemyScript.h"
#include "enemies/GongEnemy.h"
#include "enemies/HideOnTrigger.h"
#include "enemies/LevelTittle.h"
#include "enemies/LevelTrigger.h"
#include "enemies/RotationFollow.h"
#include "enemies/ThreatMark.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics3d/Physics3DTypes.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigator.h"
#include "level/EndGame.h"
#include "level/GoalDump.h"
#include "level/LevelDump.h"
#include "level/LevelGoalManager.h"
#include "level/LevelManager.h"
#include "level/MissionItem.h"
#include "level/MissionPopupQueue.h"
#include "level/PanelShow.h"
#include "level/TitleSounds.h"
#include "menus/ButtonZoom.h"
#include "menus/CurvedRichText.h"
#include "menus/CurvedText.h"
#include "menus/DoubleClick.h"
#include "menus/GuidePanel.h"
#include "menus/VerticalText.h"
#include "menus/ButtonLevel.h"
#include "menus/SelectLevel.h"
#include "menus/StartButton.h"
#include "menus/StartDump.h"
#include "menus/StartLevelManager.h"
#include "menus/StartManager.h"
#include "menus/TouchOnly.h"
#include "menus/TouchStick.h"
#include "menus/Touchable.h"
#include "online/LeaderBoard.h"
#include "online/LeaderBoardCombo.h"
#include "online/AchievementManager.h"
#include "online/AchievementPanel.h"
#include "online/AdManager.h"
#include "online/AdvertScreen.h"
#include "online/LeaderBoardPanel.h"
#include "online/ShareToast.h"
#include "online/LeaderRankItem.h"
#include "online/LeaderRankUIManager.h"
#include "online/SignInPanel.h"
#include "online/TapLoginManager.h"
#include "online/TapTDSUserManager.h"
#include "save/SaveLoadManager.h"
#include "settings/ResetVolume.h"
#include "settings/SettingMMF.h"
#include "settings/SettingManager.h"
#include "settings/SettingUIManager.h"
#include "settings/SettingsDump.h"
#include "shop/ButtonShopSelect.h"
#include "shop/PlayerDressManager.h"
#include "shop/ShopDump.h"
#include "shop/ShopItem.h"
#include "shop/StoreManager.h"
#include "util/AnimatorRandomParameter.h"
#include "util/CameraPathTransparent.h"
#include "util/DisableOnStart.h"
#include "util/FaceOrthographicCamera.h"
#include "util/FixedRotation.h"
#include "util/FollowParent.h"
#include "util/MoveCameraOnEdge.h"
#include "util/ScreenCursorToWorld.h"
#include "util/SelfDestroy.h"
#include "util/UIFollowObject.h"
#include "util/UnInheritRotation.h"

using engine::TypeRegistry;

// The flag goes up before the first registration, so a second call returns even if it comes while
// the first is still at work. It is a plain static bool with no lock of its own, so callers keep
// to one thread.
void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  // The string is the name scene data uses and is independent of the C++ name, so renaming a class
  // leaves scenes intact as long as its string stays. A second argument is the class's own
  // kExecutionOrder: change the order in the class, not here. Types without one take Register's
  // default.
  TypeRegistry::Register<TimeManager>("TimeManager", TimeManager::kExecutionOrder);
  TypeRegistry::Register<SaveLoadManager>("SaveLoadManager", SaveLoadManager::kExecutionOrder);
  // This call and the Install calls of the dump classes further down follow the group of types
  // they go with. They pass no name, so they add nothing that a scene could refer to by a string
  // given here.
  SaveLoadManager::InstallDumpSection();
  TypeRegistry::Register<SettingManager>("SettingManager", SettingManager::kExecutionOrder);
  TypeRegistry::Register<SettingUIManager>("SettingUIManager");
  TypeRegistry::Register<ResetVolume>("ResetVolume");
  TypeRegistry::Register<SettingMMF>("SettingMMF");
  SettingsDump::Install();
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
  TypeRegistry::Register<PadControl>("PadControl", PadControl::kExecutionOrder);
  // Scene data names these clips by handle, so they exist before any scene is read.
  SwordsmanSounds::Register();
  TypeRegistry::Register<Enemy>("Enemy");
  // The kinds after their base: they take its fields and methods.
  TypeRegistry::Register<GongEnemy>("GongEnemy");
  // DunEnemy, CiEnemy and BossEnemy rest on Enemy like GongEnemy above. A new kind belongs in this
  // group, below the Enemy line; placed above it, its base would not be in the registry yet.
  TypeRegistry::Register<DunEnemy>("DunEnemy");
  TypeRegistry::Register<CiEnemy>("CiEnemy");
  TypeRegistry::Register<BossEnemy>("BossEnemy");
  // A component that works beside BossEnemy rather than extending it: its Awake looks up the
  // BossEnemy on the same object, so a boss in a scene needs both on one object for the link to be
  // made.
  TypeRegistry::Register<BossController>("BossController");
  BossDump::Install();
  TypeRegistry::Register<EnemyControlExtra>("EnemyControlExtra");
  TypeRegistry::Register<FindEnemyScript>("FindEnemyScript");
  TypeRegistry::Register<EnemyFactory>("EnemyFactory");
  TypeRegistry::Register<EnemyTrigger>("EnemyTrigger");
  TypeRegistry::Register<Door>("Door");
  TypeRegistry::Register<ExplodeOnTriggerIn>("ExplodeOnTriggerIn");
  TypeRegistry::Register<ExplosionForceInScene>("ExplosionForceInScene");
  TypeRegistry::Register<LevelTrigger>("LevelTrigger");
  TypeRegistry::Register<HideOnTrigger>("HideOnTrigger");
  TypeRegistry::Register<FadeOnTrigger>("FadeOnTrigger");
  // The spelling is part of the data format: a scene finds the type by exactly this string, so
  // altering it here means changing the scenes that use it too.
  TypeRegistry::Register<LevelTittle>("LevelTittle");
  TypeRegistry::Register<RotationFollow>("RotationFollow");
  TypeRegistry::Register<DestroyDelay>("DestroyDelay");
  CombatSounds::Register();
  TitleSounds::Register();
  CombatDump::Install();
  TypeRegistry::Register<LevelGoalManager>("LevelGoalManager");
  TypeRegistry::Register<MissionItem>("MissionItem");
  TypeRegistry::Register<MissionPopupQueue>("MissionPopupQueue");
  GoalDump::Install();
  TypeRegistry::Register<VerticalText>("VerticalText");
  // The rich member after the plain one: it takes its fields.
  TypeRegistry::Register<common::ui::CurvedText>("CurvedText");
  // Types from nested namespaces are registered under their bare class name, so two classes of
  // equal name in different namespaces would ask for the same string. Give the second one a string
  // of its own.
  TypeRegistry::Register<common::ui::CurvedRichText>("CurvedRichText");
  TypeRegistry::Register<StartManager>("StartManager", StartManager::kExecutionOrder);
  TypeRegistry::Register<StartButton>("StartButton");
  TypeRegistry::Register<TapLoginManager>("TapLoginManager");
  TypeRegistry::Register<TapTDSUserManager>("TapTDSUserManager");
  TypeRegistry::Register<SignInPanel>("SignInPanel");
  TypeRegistry::Register<LeaderBoard>("LeaderBoard");
  TypeRegistry::Register<LeaderBoardCombo>("LeaderBoardCombo");
  TypeRegistry::Register<LeaderRankUIManager>("LeaderRankUIManager");
  TypeRegistry::Register<LeaderRankItem>("LeaderRankItem");
  TypeRegistry::Register<LeaderBoardPanel>("LeaderBoardPanel");
  TypeRegistry::Register<AdManager>("AdManager");
  TypeRegistry::Register<AdvertScreen>("AdvertScreen");
  TypeRegistry::Register<AchievementManager>("AchievementManager");
  TypeRegistry::Register<AchievementPanel>("AchievementPanel");
  TypeRegistry::Register<ShareToast>("ShareToast");
  TypeRegistry::Register<StartLevelManager>("StartLevelManager");
  TypeRegistry::Register<ButtonLevel>("ButtonLevel");
  TypeRegistry::Register<SelectLevel>("SelectLevel");
  StartDump::Install();
  // The named sounds, the music zones and the guide's pages with their buttons.
  UiSounds::Register();
  // The sound entries of this component name clips by handle, for example "synth:page_turn" and
  // "synth:ui_tap". UiSounds::Register has just made both, so they exist by the time a scene's
  // `sounds` are read.
  TypeRegistry::Register<AudioManager>("AudioManager");
  // A zone of this type needs a LevelManager to carry the music and reacts to a collider tagged
  // "Player". Registration alone brings neither into a scene.
  TypeRegistry::Register<BgmTrigger>("BgmTrigger");
  TypeRegistry::Register<GuidePanel>("GuidePanel");
  TypeRegistry::Register<ButtonZoom>("ButtonZoom");
  TypeRegistry::Register<quorvel::scripts::contentDB::DoubleClick>("DoubleClick");
  TypeRegistry::Register<common::ui::Touchable>("Touchable");
  TypeRegistry::Register<TouchOnly>("TouchOnly");
  TypeRegistry::Register<TouchStick>("TouchStick");
  // Registering the type and installing it are separate steps; the type is already in the registry
  // when Install runs.
  TouchStick::Install();
  TypeRegistry::Register<PlayerDressManager>("PlayerDressManager", PlayerDressManager::kExecutionOrder);
  // Stores the address of DumpWorn in a static member of CombatDump; nothing is dumped at this
  // point. CombatDump::Install ran further up, so the pointer is filled in after that call and
  // cannot be relied on inside it.
  CombatDump::dressOnFigure = &PlayerDressManager::DumpWorn;
  TypeRegistry::Register<ShopItem>("ShopItem");
  TypeRegistry::Register<ButtonShopSelect>("ButtonShopSelect", ButtonShopSelect::kExecutionOrder);
  TypeRegistry::Register<StoreManager>("StoreManager", StoreManager::kExecutionOrder);
  ShopDump::Install();
  // The 3D colliders that the camera components cast against, then the toolkit's components.
  engine::RegisterPhysics3DTypes();
  TypeRegistry::Register<util::SelfDestroy>("SelfDestroy");
  TypeRegistry::Register<util::DisableOnStart>("DisableOnStart");
  TypeRegistry::Register<util::AnimatorRandomParameter>("AnimatorRandomParameter");
  TypeRegistry::Register<util::camera::FixedRotation>("FixedRotation");
  TypeRegistry::Register<util::camera::FollowParent>("FollowParent");
  TypeRegistry::Register<util::camera::UnInheritRotation>("UnInheritRotation");
  TypeRegistry::Register<util::camera::MoveCameraOnEdge>("MoveCameraOnEdge");
  TypeRegistry::Register<util::camera::CameraPathTransparent>("CameraPathTransparent");
  TypeRegistry::Register<util::FaceOrthographicCamera>("FaceOrthographicCamera");
  TypeRegistry::Register<util::UIFollowObject>("UIFollowObject");
  TypeRegistry::Register<util::ScreenCursorToWorld>("ScreenCursorToWorld");
  TypeRegistry::Register<common::MMFPlayerAdjust>("MMFPlayerAdjust");
  TypeRegistry::Register<common::DisableURPDebugUpdater>("DisableURPDebugUpdater");
  TypeRegistry::Register<ThreatMark>("ThreatMark");

  // The keyboard and pad focus is drawn as brush corners round the focused button.
  engine::ui::Navigator::SetMarkTemplate("templates/focus_mark.json", 18.0f);

  // The player's text size, read at the start of every frame: a scene starts with it, and a change in the
  // settings shows from the next frame. Installed once however often the types are registered.
  static int textSize = 0;
  if (textSize) engine::Engine::RemoveStageCallback(textSize);
  // The lambda captures nothing and asks IAssists for the factor on each run, so whoever changes
  // the setting has nobody to notify. The returned handle is kept in the static, where zero means
  // that no callback is installed.
  textSize = engine::Engine::AddStageCallback(
      engine::Stage::Events, [] { engine::ui::Text::SetSizeFactor(common::IAssists::Text()); }, -100);
}
