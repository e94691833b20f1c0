#pragma once
// Runs one level from its start to its end: counts kills and kill streaks, shows the streak prompt
// and the hearts, decides success and failure, opens the result and pause panels, restarts the level
// or moves on to the next one, brings the player back after a rewarded video, and owns the level's
// music and breathing channels.
//
// One per level scene. Other code reaches it through Instance(); the combat code, the props and the
// goal tracker through the common::ILevelRun and common::IGoalHost links, which this component
// registers while it lives. The goal tracker, the settings and the online services are reached
// through links of their own and skipped when the scene has none.
//
// Scene loads follow the held pattern: the next scene loads in the background while a circle shrinks
// and is let in `loadTime` seconds after the request, never sooner.
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class AudioSource;
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class MissionItem;

class LevelManager : public engine::Component {
 public:
  /// The scene's level manager; null when the scene has none.
  static LevelManager* Instance() { return instance.get(); }
  /// Whether the scene has a level manager.
  static bool Present() { return instance.get() != nullptr; }

  // ---- kills and the level's end ----
  /// One enemy fewer: counts the kill and the streak; the last enemy of a story level schedules
  /// LevelSucceed 2 s (scaled) later, once. The endless level refills the count to 100.
  void EnemyDestroy();
  int GetEnemyCount() const { return EnemyCount; }
  int GetEnemyStartCount() const { return enemyStartCount; }
  /// Counts a kill: total, streak (lapsed after killPanelFadeTime of scaled time), prompt.
  void KillCount();
  /// Closes an open streak once `killPanelFadeTime` seconds (the caller's clock) pass without a kill.
  void KillCountTimerUpdate(float delta);
  /// Logs `killNumber` and raises killOnceMax to it.
  void CheckKillOnceMax(int killNumber);
  /// Success: first-clear coins and unlock (saved), music out, breathing in, the success panel.
  void LevelSucceed();
  /// Pays levelCoins when this level is being cleared for the first time.
  void CoinAddByLevelSuccess();
  /// Failure: player and enemy clocks stopped, the failure panel, the record saved; in the endless
  /// level the run goes to the leaderboard.
  void LevelFail();
  /// Sets isTrigger of every enemy on an active object under enemyList to !b.
  void StopAllEnemy(bool b);

  // ---- hearts and HUD ----
  /// Shows the first `health` hearts under heartList at full size and opacity, hides the others.
  void SetUI_heart(int health);
  /// Blows the shown hearts from index `health` on up to 20× and fades them out over `timer` s.
  void AnimUI_heartLoss(int health, float timer);
  void HideUI();
  void StopHideUI();
  /// Shows the endless result's new-record badge, if the panel has one.
  void ShowNewKillScore();

  // ---- panels ----
  /// Opens a result panel: stops the goal clock, runs the panel's PanelShow fade-in with the run's
  /// figures, and 4 s later (unscaled) fills this component's own texts.
  void PanelFadeIn(engine::GameObject* panel);
  /// Hides the hidden part of a panel again (its PanelShow's PanelReset).
  void PanelReset(engine::GameObject* panel);
  /// Opens (true) or closes (false) the pause panel, stopping or resuming everything.
  void PauseGamePanelShow(bool b);
  /// Every clock to 0, without the panel.
  void PauseGame();
  /// Every clock to 1, without the panel.
  void StopPauseGame();
  /// Shows the endless-mode panel, if the scene has one.
  void EndlessLevel();
  /// Writes killTotal into killTotalText.
  void SetKillCount();
  void SetLevelTime(std::string s) { stringTime = std::move(s); }
  void SetLevelMoney(int money) { intMoney = money; }

  // ---- leaving the level ----
  /// Restarts: from a result panel by the held load (its circle shrinks), from the pause panel at once.
  void RestartGame();
  /// The same after `timer` seconds (scaled), then the player controller on again.
  void RestartGame(float timer);
  /// Instant retry (R, or a pad's Back, on the pause or the failure panel): the level loads again at
  /// once, its music going on where it was.
  void RetryNow();
  /// Held load of the next build index (nothing on the last scene); the success circle shrinks.
  void NextLevel();
  /// Held load of the start screen (build index 0) after `time` seconds (scaled).
  void MyLoadStartSceneDelay(float time);
  /// Requests a held load of a scene by name or build index; ignored while a load is pending.
  void MyLoadScene(const std::string& s);
  void MyLoadScene(int buildIndex);
  /// Starts the background load, holds it, and schedules AllowedLoad after loadTime (scaled).
  engine::Task LoadByString(std::string s);
  engine::Task LoadByString(int buildIndex);
  /// Kills every tween and lets the held load in.
  void AllowedLoad();
  /// Quits the application.
  void MQuitGame();

  // ---- services ----
  /// Starts the screenshot sharing of the result.
  void ShareScore();
  /// Asks for the rewarded video whose reward is a respawn.
  void AdReborn();
  /// After a verified respawn reward: the level resumes, the player returns with full hearts.
  void AdRebornVerify();
  /// The endless level's mission display (the goal catalogue's side).
  void StartLevelMission();

  // ---- music ----
  /// Fades `source` in from 0.01 to `volume` over audioFadeTime and plays `clip`.
  void PlayAudio(engine::AudioSource* source, const engine::AudioClipRef& clip, float volume, bool isLoop);
  /// Fades `source` to 0.01 over audioFadeTime × 0.5, then stops it.
  void StopAudio(engine::AudioSource* source);
  /// The same over `duration` seconds.
  void StopAudio(engine::AudioSource* source, float duration);

  // ---- engine hooks ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<LevelManager>& t);
  /// After the save manager (its record is loaded before the level reads the coins).
  static constexpr int kExecutionOrder = -800;

  /// The current scene's level manager (null when none).
  static inline engine::Ref<LevelManager> instance;

  // ---- designer fields and state, in declaration order ----
  int levelIndex = 0;
  int levelCoins = 0;
  bool isLevelFinish = false;
  bool isStop = false;
  bool isSucceed = false;
  int EnemyCount = 10;
  engine::Ref<engine::Transform> enemyList;
  bool isEndless = false;
  /// Seconds after an enemy's death before its body fades; 0 keeps it.
  float enemyFadeTime = 0.0f;
  engine::Ref<engine::GameObject> diedPanel;
  engine::Ref<engine::GameObject> succeedPanel;
  engine::Ref<engine::GameObject> endlessLevelPanel;
  engine::Ref<engine::Transform> diedCircle;
  engine::Ref<engine::Transform> rebornCircle;
  engine::Ref<engine::Transform> succeedCircle;
  engine::Ref<engine::ui::Text> textTime;
  std::string stringTime;
  engine::Ref<engine::ui::Text> textMoney;
  int intMoney = 0;
  int startCoins = 0;
  engine::Ref<engine::GameObject> pauseGamePanel;
  engine::Ref<engine::Transform> pauseGamePanelCirlce;
  engine::Ref<engine::GameObject> uiPanel;
  engine::Ref<engine::GameObject> killPanel;
  engine::Ref<engine::ui::Text> killText;
  int killNumber = 0;
  int killTotal = 0;
  int killDouble = 0;
  int killMission = 0;
  int killOnceMax = 0;
  /// Seconds: the streak window and the prompt's life.
  float killPanelFadeTime = 3.0f;
  float killCountTimer = 0.0f;
  bool isKillCountFinish = false;
  engine::Ref<engine::ui::Text> killTotalText;
  engine::Ref<engine::AudioSource> audioSourceBGM;
  engine::Ref<engine::AudioSource> audioSourceBreath;
  engine::AudioClipRef clipBGM;
  engine::AudioClipRef clipBreath;
  engine::Ref<engine::Transform> heartList;
  /// The endless HUD's mission display(s).
  std::vector<engine::Ref<MissionItem>> endlessLevelMission;
  engine::Ref<engine::Transform> missionList;
  engine::TemplateRef missionPrefab;
  engine::Ref<engine::GameObject> newScore;
  /// Engine (scaled) time of the last kill.
  float killTime = 0.0f;
  float scaleFactor = 0.95f;
  float scaleTime = 1.9085f;
  float loadTime = 1.0f;
  std::shared_ptr<engine::AsyncOperation> async;
  bool isLoading = false;
  /// Seconds of a music fade-in; fade-outs take half.
  float audioFadeTime = 10.0f;
  int enemyStartCount = 100;
  int missionIndex = 0;

 private:
  /// The designer reference `r`, or a thrown error naming the field when it is unset.
  template <class T>
  T* Need(const engine::Ref<T>& r, const char* field) const;
  /// MyLoadScene from a wired button: a number is a build index, a string a name.
  void MyLoadSceneValue(engine::Json s);
  /// Restart steps after the tweens are gone: held reload from a result panel, or at once.
  void ReloadCurrentScene();
  /// The player controller on the object tagged "Player" on or off; skipped when there is none.
  void SetPlayerControllerEnabled(bool on);
  /// Saves the record through the scene's save manager.
  void SaveRecord();
  /// Opens the pause panel when the level runs and the window goes to the background.
  void PauseOnBackground();
  /// Closes the open kill streak now (its report and coins), as its window running out would.
  void CloseStreak();
  /// A result ends any pause: the pause panel goes at once, so it never stands over the result.
  void ClosePauseForResult();
  /// Registers this run as the scene's ILevelRun and IGoalHost; ClearLinks drops them again.
  void InstallLinks();
  void ClearLinks();
  /// The two links' provider (defined with the component).
  class Links;
  std::shared_ptr<Links> links_;

  /// The pause panel is open (Escape toggles it; losing the window opens it only once).
  bool pausedByPanel_ = false;
  /// The timer that hides the pause panel after its closing animation.
  engine::TweenHandle hidePauseTimer_;
  /// The system's low-memory warning pauses a running level as the background does.
  int lowMemoryListener_ = 0;
  /// This frame's keys and pad for the pause panel and the instant retry.
  void ReadPanelKeys();
};
