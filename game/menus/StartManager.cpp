/*
 * Runs the start screen: it loads the record, fills in the coins, goals, challenge button and
 * cards, switches between three panels and starts scene loads. The shared state is
 * SaveLoadManager::currentData; the displays read it only when their update methods are called, so
 * code that changes it must call them again. A load starts in MyLoadScene, which sets isLoading
 * and schedules LoadByString; AllowedLoad later lets the scene activate and clears the flag. While
 * the flag is set, further loads and the opening of panels are refused.
 */
#include "menus/StartManager.h"

#include <algorithm>

#include "common/ISettings.h"
#include "common/Link.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "level/HeldLoad.h"
#include "level/LevelGoalDB.h"
#include "level/MissionItem.h"
#include "menus/StartButton.h"
#include "menus/StartLevelManager.h"
#include "save/SaveLoadManager.h"

#ifndef INKBLADE_VERSION
#error "the build gives the application's version as INKBLADE_VERSION"
#endif

using engine::Debug;
using engine::GameObject;
using engine::Transform;
using engine::TweenManager;
using quorvel::scripts::contentDB::LevelGoalDB;

// Does not return null, so code that must know whether a start screen exists has to ask Present()
// instead.
StartManager* StartManager::Instance() {
  if (StartManager* s = instance.get()) return s;
  // Belongs to no scene: what callers do with it goes nowhere.
  static StartManager standIn;
  return &standIn;
}

std::string StartManager::ApplicationVersion() { return INKBLADE_VERSION; }

// With code 7, an application version X reads "Version-X.7", followed by the hint to tap for
// updates.
std::string StartManager::VersionText(const std::string& applicationVersion, int code) {
  return "Version-" + applicationVersion + "." + std::to_string(code) + "（点击检查更新）";
}

void StartManager::Awake() { instance = this; }

void StartManager::OnDestroy() {
  // Cleared only while it still points here: if another manager has registered itself in the
  // meantime, its entry must outlive this one.
  if (instance.get() == this) instance.reset();
}

void StartManager::Start() {
  if (GameObject* c = coverPanel.get()) c->SetActive(false);
  if (Transform* c = _circle.get())
    engine::DOScale(c, 0.95f, 1.9085f)->SetEase(engine::Ease::InOutCubic)->SetLoops(-1, engine::LoopType::Yoyo);
  // The store holds only the levels' title-card flags: cleared, every title card plays again.
  engine::PlayerPrefs::DeleteAll();
  // Has to come before the display calls below, which take their values from the loaded record.
  // Without a manager the screen still starts, showing whatever currentData holds.
  if (SaveLoadManager* s = SaveLoadManager::Instance()) {
    s->Load();
    s->Save();
  } else {
    Debug::LogError("开始界面没有 SaveLoadManager：存档未读取");
  }
  UpdateCoins();
  engine::Ref<StartManager> self(this);
  // The coin texts do not follow the record, so this second call picks up a balance that changed
  // shortly after the start.
  engine::Tween::DelayedCall(kCoinsAgainSeconds, [self] {
    if (self) self->UpdateCoins();
  })->SetTarget(this);
  UpdateStartButton();
  // Without a settings manager in the scene the effect volume stays as it is.
  if (const common::ISettings* settings = common::Link<common::ISettings>::Get())
    engine::FeedbackSoundManager::SetVolume(settings->SoundVFXFactor());
  if (engine::ui::Text* v = textVersion.get()) v->set_text(VersionText(ApplicationVersion(), bundleVersionCode));
  // The goal counts and the level cards are read from the record now, before any panel opens.
  SetMissionList();
  if (StartLevelManager* levels = startLevelManager.get()) levels->SetAllLevelButton();
  // Closes the three panels, whatever state the scene gave them.
  ShowOnly(nullptr);
}

// ---------------------------------------------------------------- held load

void StartManager::StartGame() { MyLoadScene(1); }

void StartManager::MyLoadScene(const std::string& s) {
  // A second press during the wait stops here; otherwise two loads would be scheduled.
  if (isLoading || !isPresent()) return;
  CharacterAni();
  if (GameObject* c = coverPanel.get()) c->SetActive(true);
  engine::Ref<StartManager> self(this);
  // The wait equals the length of the tweens in CharacterAni, so the load begins as the
  // character's move ends.
  engine::Tween::DelayedCall(loadTime, [self, s] {
    if (self) self->LoadByString(s);
  })->SetTarget(this);
  isLoading = true;
}

// Same course as the overload by name, but the cover panel stays as it is. Both share isLoading,
// so a pending load of one kind blocks the other.
void StartManager::MyLoadScene(int buildIndex) {
  if (isLoading || !isPresent()) return;
  CharacterAni();
  engine::Ref<StartManager> self(this);
  engine::Tween::DelayedCall(loadTime, [self, buildIndex] {
    if (self) self->LoadByString(buildIndex);
  })->SetTarget(this);
  isLoading = true;
}

// Picks the overload by the JSON type: 2 loads by build index, "2" loads a scene of that name, and
// 2.5 is only logged as an error.
void StartManager::MyLoadSceneValue(engine::Json s) {
  if (s.is_number_integer()) MyLoadScene(s.get<int>());
  else if (s.is_string()) MyLoadScene(s.get<std::string>());
  else Debug::LogError("StartManager.MyLoadScene: 需要场景名或场景序号，收到 " + s.dump());
}

// Hands the `async` member to the held load; AllowedLoad works on that same member to let the
// scene in.
engine::Task StartManager::LoadByString(std::string s) { return held_load::Run(*this, async, std::move(s), 0.0f); }

engine::Task StartManager::LoadByString(int buildIndex) { return held_load::Run(*this, async, buildIndex, 0.0f); }

void StartManager::AllowedLoad() {
  if (async) async->allowSceneActivation = true;
  isLoading = false;
  // Among others this ends the circle's pulse from Start, which loops without end.
  KillDotween();
}

void StartManager::CharacterAni() {
  Transform* c = character.get();
  if (!c) return;
  engine::DOLocalMove(c, engine::Vector3::zero(), loadTime);
  engine::DOLocalRotate(c, {0, 0, 180}, loadTime);
  engine::DOScale(c, 0.8f, loadTime);
}

// The method is given as a string, so the compiler will not notice if QuitGameF is renamed and
// this is not.
void StartManager::MQuitGame(float time) { Invoke("QuitGameF", time); }

void StartManager::QuitGameF() { engine::Platform::Quit(); }

void StartManager::KillDotween() { TweenManager::KillAll(); }

// ---------------------------------------------------------------- coins, goals, challenge

void StartManager::SetUIMoney(int i) {
  for (auto& t : textMoney)
    if (t) t->set_text(std::to_string(i));
}

void StartManager::UpdateCoins() { SetUIMoney(SaveLoadManager::currentData.coins); }

// Rebuilds the goal rows from scratch and counts as it goes, so calling it again does not add to
// the old numbers.
void StartManager::SetMissionList() {
  allCount_ = completedCount_ = 0;
  if (Transform* list = missionList.get()) {
    // Walks a copy of the child list, so a change to the list during the loop cannot upset the
    // iteration.
    for (Transform* child : std::vector<Transform*>(list->children())) {
      // Destruction waits for the frame's end; hidden now, the old rows do not show beside the new
      // ones.
      child->gameObject()->SetActive(false);
      engine::Destroy(child->gameObject());
    }
    const LevelGoalDB* db = LevelGoalDB::instance();
    const auto& done = SaveLoadManager::currentData.finishedAchievement;
    // Without the goal database or the row template the list stays empty and both counts stay 0.
    if (db && missionPrefab) {
      for (const auto& goal : db->levelGoals) {
        GameObject* item = engine::Instantiate(missionPrefab, list);
        if (!item) continue;
        item->transform()->set_localScale(engine::Vector3::one());
        // Counted only once the row exists, so the total matches the rows built.
        ++allCount_;
        // Looks from the goal to the record, so a finished index listed twice counts once and one
        // that matches no goal does not count. With 10 goals of which 4 are recorded, the texts
        // read 4 and 10.
        const bool completed = std::find(done.begin(), done.end(), goal.index) != done.end();
        if (completed) ++completedCount_;
        if (auto* m = item->GetComponent<MissionItem>()) m->SetMissonItem(completed, goal.name, goal.desc);
      }
    }
  }
  // Outside the list test, so the counts are written as 0 even when no list is set.
  if (engine::ui::Text* t = missionCompletedCountText.get()) t->set_text(std::to_string(completedCount_));
  if (engine::ui::Text* t = missionAllCountText.get()) t->set_text(std::to_string(allCount_));
}

void StartManager::UpdateStartButton() {
  StartButton* b = startButton.get();
  StartLevelManager* levels = startLevelManager.get();
  if (!b || !levels) return;
  // Stores the flag as well as applying it: the button's own Start applies isUnlock again, so both
  // orders of the two Starts end in the same look.
  b->SetIsUnlock(levels->CheckAllLevelIsFinish());
  b->UnlockButton(b->GetIsUnlock());
}

void StartManager::AddCoins(int rewardAmount) {
  PlayerData::Add(SaveLoadManager::currentData.coins, rewardAmount);
  // Without a SaveLoadManager the new balance lives only in currentData, though it is still shown.
  if (SaveLoadManager* s = SaveLoadManager::Instance()) s->Save();
  UpdateCoins();
}

// Wipes at once, without asking; the question to the player lies in AskClearAllSaveData and
// ConfirmClearAllSaveData. Each display is then refreshed by hand, since coins, goals, button and
// cards all come from the record.
void StartManager::ClearAllSaveData() {
  if (SaveLoadManager* s = SaveLoadManager::Instance()) s->ClearAllData();
  UpdateCoins();
  SetMissionList();
  UpdateStartButton();
  if (StartLevelManager* levels = startLevelManager.get()) levels->SetAllLevelButton();
}

// ---------------------------------------------------------------- panels

void StartManager::ShowOnly(GameObject* panel) {
  GameObject* levels = startLevelManager ? startLevelManager->gameObject() : nullptr;
  // A null `panel` equals none of the entries that pass the test below, so passing null closes
  // them all.
  for (GameObject* p : {levels, missionPanel.get(), clearConfirmPanel.get()})
    if (p) p->SetActive(p == panel);
}

void StartManager::OpenLevelPanel() {
  StartLevelManager* levels = startLevelManager.get();
  if (!levels || isLoading) return;
  ShowOnly(levels->gameObject());
  // Sets the cards from the record again, so each opening shows the current progress.
  levels->PanelShowDealy(0.0f);
}

void StartManager::OpenMissionPanel() {
  if (isLoading) return;
  // Rebuilt before the panel shows, so goals finished since the last opening are marked.
  SetMissionList();
  ShowOnly(missionPanel.get());
}

// Only opens the question; the record stays untouched until ConfirmClearAllSaveData runs.
void StartManager::AskClearAllSaveData() {
  if (isLoading) return;
  ShowOnly(clearConfirmPanel.get());
}

void StartManager::ConfirmClearAllSaveData() {
  GameObject* confirm = clearConfirmPanel.get();
  // Only a confirmation on the open panel wipes: a stray call with the panel closed does nothing.
  if (!confirm || !confirm->activeInHierarchy()) return;
  ShowOnly(nullptr);
  ClearAllSaveData();
}

void StartManager::ClosePanels() { ShowOnly(nullptr); }

std::string StartManager::OpenPanel() const {
  // Asks for the state in the hierarchy: a panel switched on under a hidden parent counts as
  // closed.
  auto shown = [](const GameObject* g) { return g && g->activeInHierarchy(); };
  if (startLevelManager && shown(startLevelManager->gameObject())) return "levels";
  if (shown(missionPanel.get())) return "missions";
  if (shown(clearConfirmPanel.get())) return "clearConfirm";
  return "";
}

// MyLoadSceneValue is registered under the name "MyLoadScene", giving callers by name a single
// entry for both overloads.
void StartManager::Reflect(engine::TypeBuilder<StartManager>& t) {
  t.Field("_circle", &StartManager::_circle)
      .Field("loadTime", &StartManager::loadTime)
      .Field("character", &StartManager::character)
      .Field("missionList", &StartManager::missionList)
      .Field("missionPrefab", &StartManager::missionPrefab)
      .Field("missionCompletedCountText", &StartManager::missionCompletedCountText)
      .Field("missionAllCountText", &StartManager::missionAllCountText)
      .Field("textMoney", &StartManager::textMoney)
      .Field("startButton", &StartManager::startButton)
      .Field("startLevelManager", &StartManager::startLevelManager)
      .Field("textVersion", &StartManager::textVersion)
      .Field("bundleVersionCode", &StartManager::bundleVersionCode)
      .Field("coverPanel", &StartManager::coverPanel)
      .Field("isLoading", &StartManager::isLoading)
      .Field("missionPanel", &StartManager::missionPanel)
      .Field("clearConfirmPanel", &StartManager::clearConfirmPanel)
      .Method("StartGame", &StartManager::StartGame)
      .Method("MyLoadScene", &StartManager::MyLoadSceneValue)
      .Method("AllowedLoad", &StartManager::AllowedLoad)
      .Method("MQuitGame", &StartManager::MQuitGame)
      .Method("QuitGameF", &StartManager::QuitGameF)
      .Method("SetMissionList", &StartManager::SetMissionList)
      .Method("UpdateCoins", &StartManager::UpdateCoins)
      .Method("UpdateStartButton", &StartManager::UpdateStartButton)
      .Method("ClearAllSaveData", &StartManager::ClearAllSaveData)
      .Method("KillDotween", &StartManager::KillDotween)
      .Method("OpenLevelPanel", &StartManager::OpenLevelPanel)
      .Method("OpenMissionPanel", &StartManager::OpenMissionPanel)
      .Method("AskClearAllSaveData", &StartManager::AskClearAllSaveData)
      .Method("ConfirmClearAllSaveData", &StartManager::ConfirmClearAllSaveData)
      .Method("ClosePanels", &StartManager::ClosePanels);
}
