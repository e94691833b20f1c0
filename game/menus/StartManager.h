#pragma once
// The start screen (build index 0): shows the coins, the version, the goal list with its completed
// count, the level strip and the challenge button (open once every story level is cleared, and then
// entering the endless level). Opening it clears the preference store (every level's title card plays
// again on its next visit), loads the record and saves it at once. The record can be wiped from here,
// but only through a confirmation panel; coins granted by an advert on this screen are added here.
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine
class StartButton;
class StartLevelManager;

class StartManager : public engine::Component {
 public:
  /// The scene's start screen; without one a stand-in that belongs to no scene (isPresent() false).
  static StartManager* Instance();
  static bool Present() { return instance.get() != nullptr; }
  bool isPresent() const { return gameObject() != nullptr; }

  /// Held load of build index 1 (the first story level) with the swordsman's animation.
  void StartGame();
  /// Held load of a scene by name (the cover panel shows) or build index; ignored while one is pending.
  void MyLoadScene(const std::string& s);
  void MyLoadScene(int buildIndex);
  /// Starts the background load, holds it, and lets it in at once (AllowedLoad with no delay).
  engine::Task LoadByString(std::string s);
  engine::Task LoadByString(int buildIndex);
  /// Releases the held load, then kills every running tween.
  void AllowedLoad();
  /// The swordsman goes to his local origin, turns to 180 degrees and shrinks to 0.8, each over loadTime.
  void CharacterAni();
  /// Quits `time` seconds later (scaled).
  void MQuitGame(float time);
  /// Quits at once.
  void QuitGameF();
  /// Rebuilds the goal list from the catalogue and the record's completed goals, and the two counts.
  void SetMissionList();
  /// Every coin text shows `i`.
  void SetUIMoney(int i);
  /// The coin texts show the record's coins.
  void UpdateCoins();
  /// Opens the challenge button when every story level is cleared, locks it otherwise.
  void UpdateStartButton();
  /// A verified "coin" advert: the coins are added, saved at once and shown.
  void AddCoins(int rewardAmount);
  /// Wipes the record (a new one, saved) and shows the coins, goals and challenge button afresh.
  void ClearAllSaveData();
  /// Kills every running tween (timer tweens included).
  void KillDotween();

  // ---- the screen's panels: one at a time ----
  /// The level strip's panel, faded in.
  void OpenLevelPanel();
  /// The goal list's panel, rebuilt.
  void OpenMissionPanel();
  /// Asks before a wipe: the confirmation panel with its confirm and cancel buttons.
  void AskClearAllSaveData();
  /// The confirmation's confirm button: closes it and wipes the record.
  void ConfirmClearAllSaveData();
  /// Closes whichever panel is open.
  void ClosePanels();
  /// The open panel: "levels", "missions", "clearConfirm", or "" for none.
  std::string OpenPanel() const;

  /// The version line for an application version and a bundle code.
  static std::string VersionText(const std::string& applicationVersion, int bundleVersionCode);
  /// The application's version string.
  static std::string ApplicationVersion();

  /// Becomes the scene's start screen.
  void Awake() override;
  /// The opening steps, in order (see the header comment).
  void Start() override;
  /// Stops being the scene's start screen.
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<StartManager>& t);
  /// After the record is loaded by the scene's SaveLoadManager.
  static constexpr int kExecutionOrder = -700;

  /// Seconds after opening at which the coins are shown once more.
  static constexpr float kCoinsAgainSeconds = 1.0f;

  // ---- designer fields and state, in declaration order ----
  engine::Ref<engine::Transform> _circle;
  float loadTime = 1.0f;
  engine::Ref<engine::Transform> character;
  engine::Ref<engine::Transform> missionList;
  engine::TemplateRef missionPrefab;
  engine::Ref<engine::ui::Text> missionCompletedCountText;
  engine::Ref<engine::ui::Text> missionAllCountText;
  std::vector<engine::Ref<engine::ui::Text>> textMoney;
  engine::Ref<StartButton> startButton;
  engine::Ref<StartLevelManager> startLevelManager;
  engine::Ref<engine::ui::Text> textVersion;
  int bundleVersionCode = 0;
  engine::Ref<engine::GameObject> coverPanel;
  std::shared_ptr<engine::AsyncOperation> async;
  bool isLoading = false;
  /// The goal list's panel and the wipe's confirmation panel.
  engine::Ref<engine::GameObject> missionPanel;
  engine::Ref<engine::GameObject> clearConfirmPanel;

  /// Goals listed and completed at the last SetMissionList.
  int missionAllCount() const { return allCount_; }
  int missionCompletedCount() const { return completedCount_; }

  static inline engine::Ref<StartManager> instance;

 private:
  /// MyLoadScene from a wired button: a number is a build index, a string a name.
  void MyLoadSceneValue(engine::Json s);
  /// Shows exactly `panel` among the screen's panels (null: none).
  void ShowOnly(engine::GameObject* panel);

  int allCount_ = 0, completedCount_ = 0;
};
