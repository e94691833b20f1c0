/*
 * Runs one level scene from its start to its result and on to the next load: it counts enemies
 * down and kills up, times the kill streak, and opens the pause, success and failure panels with
 * their music. The combat code and the goal tracker come in through the Links object registered in
 * Awake; a kill goes from there to EnemyDestroy and KillCount and on to the goal tracker, while
 * Update closes a streak that has run out. Both endings first block the pause keys, drop the pause
 * panel and close the streak, then show their panel. Panels, restarts and loads share the time
 * scales, the tween manager and isLoading, so old tweens are killed before new ones start.
 */
#include "level/LevelManager.h"

#include "level/HeldLoad.h"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

#include "combat/CharacterController.h"
#include "combat/PlayerAnimControl.h"
#include "common/IGoalHost.h"
#include "common/IGoalTracker.h"
#include "common/ILeaderboard.h"
#include "common/ILevelRun.h"
#include "common/IRewardedVideo.h"
#include "common/ISettings.h"
#include "common/IShareService.h"
#include "common/Link.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "engine/async/Async.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputLifecycle.h"
#include "engine/platform/InputPad.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiTweens.h"
#include "level/MissionItem.h"
#include "level/MusicCarry.h"
#include "level/PanelShow.h"
#include "save/SaveLoadManager.h"

using common::IGoalTracker;
using common::ISettings;
using common::Link;
using engine::AudioSource;
using engine::Debug;
using engine::GameObject;
using engine::Ref;
using engine::Time;
using engine::Transform;
using engine::Tween;
using engine::TweenManager;
using engine::Vector3;

namespace {

/// The story level's number: the integer after the first six characters of "Level_N".
int LevelNumberOf(const std::string& sceneName) {
  // "Level_12" leaves "12" and gives 12. A name of six characters or fewer leaves nothing and is
  // refused below.
  const std::string rest = sceneName.size() > 6 ? sceneName.substr(6) : std::string();
  int n = 0;
  const char* first = rest.data();
  const char* last = rest.data() + rest.size();
  // from_chars does not accept a leading plus sign, so it is stepped over: "Level_+3" gives 3.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, n);
  // The check on `end` refuses trailing text such as "Level_3b", which from_chars alone would read
  // as 3. A number too large for an int comes back as an error in `ec`.
  if (rest.empty() || ec != std::errc() || end != last)
    throw std::runtime_error(fmt::format("场景名 \"{}\" 的前六个字符之后不是关卡序号", sceneName));
  return n;
}

/// The pulse of a circular button: to `to` and back for ever, ease in-out cubic.
Tween* Pulse(Transform* circle, float to, float halfPeriod) {
  // With -1 loops the tween does not end by itself; it goes on until something kills it. It is
  // returned so that the caller can set more options on it.
  return engine::DOScale(circle, to, halfPeriod)->SetEase(engine::Ease::InOutCubic)->SetLoops(-1, engine::LoopType::Yoyo);
}

/// The scene's goal tracker; null when it has none.
IGoalTracker* Goals() { return Link<IGoalTracker>::Get(); }

/// The goal tracker's level clock stopped (a panel opens) and run again.
void StopGoalClock() {
  if (IGoalTracker* goals = Goals()) goals->SetStartedTime(false);
}
void RunGoalClock() {
  if (IGoalTracker* goals = Goals()) goals->SetStartedTime(true);
}

/// A circle shrinking to 0.1 as a load or a closing starts.
void Shrink(Transform* circle, float seconds) {
  engine::DOScale(circle, 0.1f, seconds)->SetEase(engine::Ease::InOutCubic);
}

}  // namespace

// Turns an unset reference into an exception that names the field, so callers can use the result
// without a null check. Optional references are read with get() and tested instead.
template <class T>
T* LevelManager::Need(const Ref<T>& r, const char* field) const {
  if (T* p = r.get()) return p;
  throw std::runtime_error(fmt::format("LevelManager 未设置 {}", field));
}

// ---------------------------------------------------------------- lifecycle

void LevelManager::Awake() {
  instance = this;
  InstallLinks();
  // Whether these two panels are active is later read as state: ReadPanelKeys and
  // ReloadCurrentScene ask them how the run ended. Both therefore have to begin hidden.
  Need(diedPanel, "diedPanel")->SetActive(false);
  Need(succeedPanel, "succeedPanel")->SetActive(false);
  Ref<LevelManager> self(this);
  // Low memory is handled like a switch to the background. The callback holds a Ref and checks it,
  // so a call that comes after the level has gone does nothing.
  lowMemoryListener_ = engine::AppLifecycle::AddLowMemoryListener([self] {
    if (LevelManager* lm = self.get()) lm->PauseOnBackground();
  });
}

void LevelManager::Start() {
  killCountTimer = 0;
  isLevelFinish = false;
  killMission = killOnceMax = killTotal = killDouble = 0;
  // True means that no streak is open, so the timer in Update stands still until the first kill.
  isKillCountFinish = true;

  // After an instant retry the music goes on where the last run left it.
  const float bgmVolume = ISettings::SoundAll() * 0.5f * ISettings::SoundBGM();
  // PlayAudio is the ordinary start, taken when there is no music to resume. The plain get() in
  // that branch is enough because Need has already checked the source in the condition. With
  // SoundAll at 1 and SoundBGM at 0.8 the target volume is 0.4.
  if (!MusicCarry::Resume(Need(audioSourceBGM, "audioSourceBGM"), clipBGM, bgmVolume, audioFadeTime, true))
    PlayAudio(audioSourceBGM.get(), clipBGM, bgmVolume, true);
  StopAudio(Need(audioSourceBreath, "audioSourceBreath"));

  const int enemies =
      static_cast<int>(Need(enemyList, "enemyList")->gameObject()->GetComponentsInChildren<Enemy>().size());
  EnemyCount = enemies;
  // The story result panel gets its kills as enemyStartCount - EnemyCount: 12 at the start and 5
  // left show 7.
  if (!isEndless) enemyStartCount = enemies;

  // The kill prompt is hidden by scale, not by deactivating it; KillCount only has to scale it up
  // again.
  Need(killPanel, "killPanel")->transform()->set_localScale(Vector3::zero());

  // The run's counters are cleared before the endless missions are set up below.
  if (IGoalTracker* goals = Goals()) goals->RefreshLevel();
  if (isEndless) {
    StartLevelMission();
    if (auto* board = Link<common::ILeaderboard>::Get()) board->GetUserKillsMaxResult();
  }
  // A run can end with the scales at 0, as LevelFail leaves them except for the system's, so a new
  // run puts them back to 1.
  TimeManager::SetAll(1);
  startCoins = SaveLoadManager::currentData.coins;

  // Only story scenes need a numbered name; LevelNumberOf would throw on any other. The reward
  // grows by 50 a level: level 1 is worth 100, level 4 is worth 250.
  if (!isEndless) {
    levelIndex = LevelNumberOf(gameObject()->scene()->name());
    levelCoins = 50 * levelIndex + 50;
  }
}

void LevelManager::Update() {
  KillCountTimerUpdate(Time::deltaTime);
  ReadPanelKeys();
}

void LevelManager::ReadPanelKeys() {
  using engine::Gamepad;
  using engine::PadButton;
  // A back press that closed a panel over the pause panel (its settings) is that panel's.
  const bool back = engine::ui::Navigator::backTaken();
  // Once the level has ended the pause keys are dead, so the pause panel cannot open over a
  // result. Escape and Start toggle the panel, while B only closes it.
  if (!isLevelFinish) {
    if ((engine::Input::GetKeyDown("Escape") && !back) || Gamepad::GetButtonDown(PadButton::Start))
      PauseGamePanelShow(!pausedByPanel_);
    else if (pausedByPanel_ && Gamepad::GetButtonDown(PadButton::B) && !back)
      PauseGamePanelShow(false);
  }
  // Retry works on the pause panel and the failure panel, not in open play or on the success
  // panel. isLoading keeps it from cutting into a load that is already under way.
  const bool retry = engine::Input::GetKeyDown("R") || Gamepad::GetButtonDown(PadButton::Back);
  if (retry && !isLoading && (pausedByPanel_ || Need(diedPanel, "diedPanel")->activeSelf())) RetryNow();
}

// The quick way back into the level: the scene is loaded directly, without the shrinking circle
// and the held load that ReloadCurrentScene uses on a result panel.
void LevelManager::RetryNow() {
  Debug::Log("立即重试");
  // Start picks this up again through MusicCarry::Resume, so it has to be kept before the scene is
  // replaced.
  MusicCarry::Keep(audioSourceBGM.get());
  TweenManager::KillAll();
  isLevelFinish = false;
  pausedByPanel_ = false;
  TimeManager::SetPaused(false);
  TimeManager::SetAll(1);
  engine::Scene* scene = gameObject()->scene();
  // A negative build index cannot be loaded by number, so such a scene is loaded by its name.
  if (scene->buildIndex() >= 0) engine::SceneManager::LoadScene(scene->buildIndex());
  else engine::SceneManager::LoadScene(scene->name());
}

void LevelManager::OnApplicationPause(bool paused) {
  if (paused) PauseOnBackground();
}

void LevelManager::OnApplicationFocus(bool focused) {
  if (!focused) PauseOnBackground();
}

// Pause, focus loss and low memory can arrive together; pausedByPanel_ makes the second and third
// do nothing. Coming back does not resume the game: the panel stays until the player closes it.
void LevelManager::PauseOnBackground() {
  if (!isLevelFinish && !pausedByPanel_) PauseGamePanelShow(true);
}

void LevelManager::OnDestroy() {
  engine::AppLifecycle::RemoveLowMemoryListener(lowMemoryListener_);
  // If another manager has become `instance` in the meantime, its instance pointer and links are
  // left alone.
  if (instance.get() == this) {
    ClearLinks();
    instance.reset();
  }
}

/// The run as the combat code, the props and the goal tracker reach it. The combat code calls these
/// from its own routines: a fault in the level's part is logged, not thrown into them.
class LevelManager::Links final : public common::ILevelRun, public common::IGoalHost {
 public:
  // Each call goes through a checked Ref, so someone still holding the link after the level has
  // gone gets a neutral answer: 0, false, null or an empty list.
  explicit Links(LevelManager* lm) : self_(lm) {}

  // ---- ILevelRun ----
  void EnemyDestroy() override {
    if (LevelManager* lm = self_.get()) Component::SafeCall(lm, "EnemyDestroy", [lm] { lm->EnemyDestroy(); });
  }
  float EnemyFadeTime() const override { return self_ ? self_->enemyFadeTime : 0.0f; }
  void SetUIHeart(int h) override {
    if (LevelManager* lm = self_.get()) Component::SafeCall(lm, "SetUI_heart", [lm, h] { lm->SetUI_heart(h); });
  }
  void AnimUIHeartLoss(int h, float timer) override {
    if (LevelManager* lm = self_.get())
      Component::SafeCall(lm, "AnimUI_heartLoss", [lm, h, timer] { lm->AnimUI_heartLoss(h, timer); });
  }
  void LevelFail() override {
    if (LevelManager* lm = self_.get()) Component::SafeCall(lm, "LevelFail", [lm] { lm->LevelFail(); });
  }
  int EnemyStartCount() const override { return self_ ? self_->enemyStartCount : 0; }
  int EnemyCount() const override { return self_ ? self_->EnemyCount : 0; }
  Transform* EnemyList() const override { return self_ ? self_->enemyList.get() : nullptr; }
  bool IsStop() const override { return self_ && self_->isStop; }
  bool IsSucceed() const override { return self_ && self_->isSucceed; }
  void SetSucceed(bool b) override {
    if (self_) self_->isSucceed = b;
  }
  void LevelSucceed() override {
    if (LevelManager* lm = self_.get()) Component::SafeCall(lm, "LevelSucceed", [lm] { lm->LevelSucceed(); });
  }
  void HideUI() override {
    if (LevelManager* lm = self_.get()) Component::SafeCall(lm, "HideUI", [lm] { lm->HideUI(); });
  }
  void StopHideUI() override {
    if (LevelManager* lm = self_.get()) Component::SafeCall(lm, "StopHideUI", [lm] { lm->StopHideUI(); });
  }

  // ---- IGoalHost ----
  bool IsEndless() const override { return self_ && self_->isEndless; }
  void AddKillDouble(int n) override {
    if (self_) self_->killDouble += n;
  }
  void AddKillMission(int n) override {
    if (self_) self_->killMission += n;
  }
  int MissionIndex() const override { return self_ ? self_->missionIndex : 0; }
  void SetMissionIndex(int i) override {
    if (self_) self_->missionIndex = i;
  }
  // Empty entries are left out, so a position in the returned list need not match the index in
  // endlessLevelMission.
  std::vector<MissionItem*> EndlessLevelMission() const override {
    std::vector<MissionItem*> items;
    if (self_)
      for (const Ref<MissionItem>& item : self_->endlessLevelMission)
        if (item) items.push_back(item.get());
    return items;
  }
  Transform* MissionList() const override { return self_ ? self_->missionList.get() : nullptr; }
  std::shared_ptr<const engine::Template> MissionPrefab() const override {
    return self_ ? self_->missionPrefab : engine::TemplateRef();
  }

 private:
  Ref<LevelManager> self_;
};

// One object serves both interfaces. It is created once, and a repeated call registers the same
// object again.
void LevelManager::InstallLinks() {
  if (!links_) links_ = std::make_shared<Links>(this);
  Link<common::ILevelRun>::Register(links_.get(), this);
  Link<common::IGoalHost>::Register(links_.get(), this);
}

// links_ itself is kept, so the object lives as long as the manager does and pointers handed out
// earlier do not dangle before then.
void LevelManager::ClearLinks() {
  if (!links_) return;
  Link<common::ILevelRun>::Unregister(links_.get());
  Link<common::IGoalHost>::Unregister(links_.get());
}

// ---------------------------------------------------------------- kills

void LevelManager::EnemyDestroy() {
  // With three enemies in a story level the count goes 2, 1, 0, and only the third death gets past
  // the check below. The kill is counted for the streak in every case, also when it is the last.
  --EnemyCount;
  KillCount();
  if (EnemyCount > 0) return;
  // The endless level is not won by kills: at 0 the count is refilled to 100. In a story level
  // isSucceed stops a further death from scheduling LevelSucceed a second time.
  if (isEndless || isSucceed) {
    EnemyCount = 100;
    return;
  }
  // Invoke finds LevelSucceed by the name given in Reflect. isSucceed is raised now and not after
  // the two seconds, because LevelFail uses it to ignore a blow that lands in between.
  Invoke("LevelSucceed", 2.0f);
  isSucceed = true;
}

void LevelManager::KillCount() {
  // The streak window is measured twice. killCountTimer, fed by Update, decides when the streak is
  // closed and reported; killTime, compared below, decides whether this kill continues it.
  killCountTimer = 0;
  ++killTotal;
  const float now = Time::time;
  // With killPanelFadeTime at 3, kills at 10.0, 12.0 and 15.5 seconds get the numbers 1, 2 and 1,
  // since 15.5 lies past 12.0 + 3. A kill exactly at the limit also begins a new streak.
  if (now >= killTime + killPanelFadeTime) killNumber = 0;
  killTime = now;
  ++killNumber;
  if (IGoalTracker* goals = Goals()) goals->KillEnemyCountLast(killNumber, false);
  CheckKillOnceMax(killNumber);
  // Opens the streak, which lets KillCountTimerUpdate run and CloseStreak report it later.
  isKillCountFinish = false;

  Need(killText, "killText")->set_text(std::to_string(killNumber));
  Transform* prompt = Need(killPanel, "killPanel")->transform();
  // A scaling still running from the previous kill would overwrite the zero set next and spoil the
  // pop from 0 to 1.
  TweenManager::Kill(prompt);
  prompt->set_localScale(Vector3::zero());
  engine::DOScale(prompt, 1.0f, 0.1f);

  // Each kill gives the prompt 3 s; a later kill leaves the earlier timers to find a different number.
  const int shown = killNumber;
  Ref<LevelManager> self(this);
  Ref<Transform> promptRef(prompt);
  Tween::DelayedCall(3.0f, [self, promptRef, shown] {
    if (self && promptRef && self->killNumber == shown) promptRef->set_localScale(Vector3::zero());
  })->SetTarget(this);
}

// KillCount sets the timer back to 0, so this measures the time since the last kill and not the
// length of the streak.
void LevelManager::KillCountTimerUpdate(float delta) {
  if (isKillCountFinish) return;
  killCountTimer += delta;
  if (killCountTimer >= killPanelFadeTime) CloseStreak();
}

// Called by the timer and by both endings. The flag makes sure that a streak is reported as closed
// once, whichever comes first; with no streak open the call does nothing.
void LevelManager::CloseStreak() {
  if (isKillCountFinish) return;
  isKillCountFinish = true;
  if (IGoalTracker* goals = Goals()) goals->KillEnemyCountLast(killNumber, true);
  Debug::Log("累计计算连杀成就" + std::to_string(killNumber));
}

// The best streak of the run; LevelFail sends it to the leaderboard together with killTotal in the
// endless level.
void LevelManager::CheckKillOnceMax(int n) {
  Debug::Log(std::to_string(n));
  if (n > killOnceMax) killOnceMax = n;
}

// True stops the enemies by clearing isTrigger, false sets them going again. Only those found
// under enemyList at the time of the call are reached; an enemy added later keeps its own value.
void LevelManager::StopAllEnemy(bool b) {
  for (Enemy* e : Need(enemyList, "enemyList")->gameObject()->GetComponentsInChildren<Enemy>()) e->isTrigger = !b;
}

// ---------------------------------------------------------------- success and failure

void LevelManager::CoinAddByLevelSuccess() {
  PlayerData& d = SaveLoadManager::currentData;
  // The reward is paid only for the first level not yet passed. With unlockedStoryMode at 2, level
  // 3 pays 200 (3 - 1 == 2), while a replay of level 2 pays nothing. LevelSucceed raises
  // unlockedStoryMode further down, so this has to run before that.
  if (levelIndex - 1 == d.unlockedStoryMode) PlayerData::Add(d.coins, levelCoins);
}

void LevelManager::LevelSucceed() {
  // Set first, so that a pause key or a focus loss can no longer open the pause panel while the
  // result is being built.
  isLevelFinish = true;
  ClosePauseForResult();
  // The run's accounts close with it: a streak still open is paid now, so the result panel, its
  // breakdown and the saved record all hold it.
  CloseStreak();
  CoinAddByLevelSuccess();

  TimeManager::SetAll(1);
  StopAllEnemy(true);
  StopAudio(Need(audioSourceBGM, "audioSourceBGM"));
  PlayAudio(Need(audioSourceBreath, "audioSourceBreath"), clipBreath,
            ISettings::SoundAll() * ISettings::SoundBreath(), true);

  GameObject* panel = Need(succeedPanel, "succeedPanel");
  panel->SetActive(true);
  PanelFadeIn(panel);
  if (PlayerAnimControl* anim = PlayerAnimControl::Instance()) anim->StopAllAudio();

  Pulse(Need(succeedCircle, "succeedCircle"), scaleFactor, scaleTime);
  SetPlayerControllerEnabled(false);

  PlayerData& d = SaveLoadManager::currentData;
  // The same test as for the coins. Passing level 3 with 2 stored writes 3; a replay of an earlier
  // level fails the test and so cannot lower the stored progress.
  if (levelIndex - 1 == d.unlockedStoryMode) {
    d.unlockedStoryMode = levelIndex;
    SaveRecord();
  }
}

void LevelManager::LevelFail() {
  // The last enemy is already down and the success is on its way: a blow landing in that moment does not take
  // the win away (both panels would stand, the failure over the success).
  if (isSucceed && !isEndless) {
    Debug::Log("最后一名敌人已倒下，本关已胜，忽略此次失败");
    return;
  }
  isLevelFinish = true;
  ClosePauseForResult();
  CloseStreak();  // paid before the panel reads the coins and the record is saved
  // The engine keeps its pace so the panel animates; the player and the enemies stand still.
  TimeManager::SetAll(1);
  // This has to follow SetAll(1), which would otherwise bring the player and the enemies back to
  // full speed.
  TimeManager::SetExceptSystem(0);

  // Read by others through ILevelRun::IsStop; AdRebornVerify clears it when the player is revived.
  isStop = true;
  StopAllEnemy(true);
  StopAudio(Need(audioSourceBGM, "audioSourceBGM"));
  PlayAudio(Need(audioSourceBreath, "audioSourceBreath"), clipBreath,
            ISettings::SoundAll() * ISettings::SoundBreath(), true);

  GameObject* panel = Need(diedPanel, "diedPanel");
  panel->SetActive(true);
  PanelFadeIn(panel);
  if (PlayerAnimControl* anim = PlayerAnimControl::Instance()) anim->StopAllAudio();

  // A player can be revived and fail again in the same scene, so the circles may still have the
  // scale of an earlier pulse. Both start again from 1.
  for (Transform* circle : {Need(diedCircle, "diedCircle"), Need(rebornCircle, "rebornCircle")}) {
    circle->set_localScale(Vector3::one());
    Pulse(circle, scaleFactor, scaleTime)->SetUpdate(true);
  }

  SetPlayerControllerEnabled(false);
  // A failure is saved every time, in story and endless levels alike, because the streak closed
  // above may have changed the record.
  SaveRecord();

  if (isEndless) {
    // The badge is put away before the score is sent, so one left over from an earlier failure
    // does not stay up; ShowNewKillScore brings it back.
    if (GameObject* badge = newScore.get()) badge->SetActive(false);
    if (auto* board = Link<common::ILeaderboard>::Get()) board->UpdateScore(killTotal, killOnceMax);
  }
}

// ---------------------------------------------------------------- hearts and HUD

void LevelManager::SetUI_heart(int health) {
  // With five hearts and a health of 3, hearts 0 to 2 are shown and 3 and 4 hidden. Zero or less
  // hides them all, and a value above the number of hearts shows them all.
  Transform* list = Need(heartList, "heartList");
  for (int i = 0; i < list->childCount(); ++i) {
    Transform* heart = list->GetChild(i);
    // A loss animation still running would carry on from here and leave the heart blown up.
    TweenManager::Kill(heart);
    heart->set_localScale(Vector3::one());
    if (auto* image = heart->gameObject()->GetComponent<engine::ui::Image>()) {
      // The fade has the image as its target, not the transform, so it has to be killed
      // separately. The alpha is put back because AnimUI_heartLoss fades it to 0.
      TweenManager::Kill(image);
      engine::Color c = image->color();
      c.a = 1.0f;
      image->set_color(c);
    }
    heart->gameObject()->SetActive(i < health);
  }
}

void LevelManager::AnimUI_heartLoss(int health, float timer) {
  Transform* list = Need(heartList, "heartList");
  // Starts at the first heart that is no longer covered: with a health of 3 these are hearts 3, 4
  // and so on. A negative health is raised to 0 so that GetChild does not get a negative index.
  for (int i = std::max(health, 0); i < list->childCount(); ++i) {
    Transform* heart = list->GetChild(i);
    // Hearts lost earlier are already inactive and are passed over, so only those lost by this
    // blow play the animation. They stay active afterwards, enlarged and faded, until SetUI_heart
    // puts them right.
    if (!heart->gameObject()->activeSelf()) continue;
    engine::DOScale(heart, 20.0f, timer)->SetEase(engine::Ease::OutExpo);
    if (auto* image = heart->gameObject()->GetComponent<engine::ui::Image>()) engine::ui::DOFade(image, 0.0f, timer);
  }
}

void LevelManager::HideUI() { Need(uiPanel, "uiPanel")->SetActive(false); }

void LevelManager::StopHideUI() { Need(uiPanel, "uiPanel")->SetActive(true); }

void LevelManager::ShowNewKillScore() {
  if (GameObject* badge = newScore.get()) badge->SetActive(true);
}

// ---------------------------------------------------------------- panels

void LevelManager::PanelFadeIn(GameObject* panel) {
  // The clock stops here, so the panel shows the time at which the level ended.
  StopGoalClock();
  if (!panel) throw std::runtime_error("LevelManager.PanelFadeIn: 没有面板");
  if (auto* show = panel->GetComponent<PanelShow>()) {
    // The endless level has no fixed number of enemies, so it uses its own fade-in; the story
    // panel is given the number of enemies killed.
    if (isEndless) show->PanelFadeInEndlessRun();
    else show->PanelFadeIn(enemyStartCount - EnemyCount);
  }
  Ref<LevelManager> self(this);
  Tween::DelayedCall(
      4.0f,
      [self] {
        // Four seconds are long enough for the level to be left, so the manager is looked up again
        // and nothing is written if it has gone.
        LevelManager* lm = self.get();
        if (!lm) return;
        if (engine::ui::Text* total = lm->killTotalText.get()) {
          if (Transform* holder = total->transform()->parent()) holder->gameObject()->SetActive(true);
          lm->SetKillCount();
        }
        // stringTime and intMoney are read when the call fires, not when it is set up, so values
        // stored during the four seconds still show.
        if (engine::ui::Text* t = lm->textTime.get()) t->set_text(lm->stringTime);
        if (engine::ui::Text* t = lm->textMoney.get()) t->set_text(std::to_string(lm->intMoney));
      },
      true)
      ->SetTarget(this);
}

void LevelManager::PanelReset(GameObject* panel) {
  if (!panel) return;
  if (auto* show = panel->GetComponent<PanelShow>()) show->PanelReset();
}

void LevelManager::SetKillCount() {
  if (engine::ui::Text* t = killTotalText.get()) t->set_text(std::to_string(killTotal));
}

// The scales go to 0 before the paused flag is raised, and on closing the flag is cleared before
// they return to 1. PauseGame, StopPauseGame, RetryNow and the immediate RestartGame keep the same
// order.
void LevelManager::PauseGamePanelShow(bool b) {
  pausedByPanel_ = b;
  if (b) {
    StopGoalClock();
    // Pausing again within half a second of resuming would otherwise let the earlier timer hide
    // the panel that has just opened.
    hidePauseTimer_.Kill();
    GameObject* panel = Need(pauseGamePanel, "pauseGamePanel");
    panel->SetActive(true);
    if (auto* show = panel->GetComponent<PanelShow>()) show->PanelFadeIn();
    // Closing shrinks this circle to 0.1, so it needs its full size back at each opening.
    Need(pauseGamePanelCirlce, "pauseGamePanelCirlce")->set_localScale(Vector3::one());
    TimeManager::SetAll(0);
    TimeManager::SetPaused(true);
    // Only the endless level silences its music during a pause; in a story level it plays on.
    if (isEndless) StopAudio(Need(audioSourceBGM, "audioSourceBGM"), 0.0f);
  } else {
    RunGoalClock();
    TimeManager::SetPaused(false);
    TimeManager::SetAll(1);
    Transform* circle = Need(pauseGamePanelCirlce, "pauseGamePanelCirlce");
    TweenManager::Kill(circle);
    Shrink(circle, 0.5f);
    // Play resumes at once, while the panel stays up for another half second so that the shrinking
    // circle can be seen.
    Ref<GameObject> panel(Need(pauseGamePanel, "pauseGamePanel"));
    hidePauseTimer_ = Tween::DelayedCall(0.5f, [panel] {
                        if (panel) panel->SetActive(false);
                      })->SetTarget(this);
    // The counterpart of the stop above: PlayAudio starts the clip again and fades it up, which
    // the story level does not need.
    if (isEndless)
      PlayAudio(Need(audioSourceBGM, "audioSourceBGM"), clipBGM,
                ISettings::SoundAll() * 0.2f * ISettings::SoundBGM(), true);
  }
}

// Freezes the game without the panel. pausedByPanel_ and the goal tracker's clock are not touched,
// so a focus loss in this state still opens the pause panel.
void LevelManager::PauseGame() {
  TimeManager::SetAll(0);
  TimeManager::SetPaused(true);
}

void LevelManager::StopPauseGame() {
  TimeManager::SetPaused(false);
  TimeManager::SetAll(1);
}

void LevelManager::ClosePauseForResult() {
  // Cleared even when the panel is not open, because PauseGame raises the same flag without it.
  // The time scales are left to the caller, and both endings set them right afterwards.
  TimeManager::SetPaused(false);
  // A panel that was closed a moment ago is no longer marked as open; its own timer still hides
  // it.
  if (!pausedByPanel_) return;
  pausedByPanel_ = false;
  hidePauseTimer_.Kill();
  // Hidden at once, without the shrinking circle, since a result panel is about to take its place.
  if (GameObject* panel = pauseGamePanel.get()) panel->SetActive(false);
}

void LevelManager::EndlessLevel() {
  GameObject* panel = endlessLevelPanel.get();
  if (!panel) return;
  panel->SetActive(true);
  if (auto* show = panel->GetComponent<PanelShow>()) show->PanelFadeIn(0);
}

// ---------------------------------------------------------------- leaving the level

void LevelManager::RestartGame() {
  // This has to come before the reload: ReloadCurrentScene may start the circle's shrinking, which
  // a later KillAll would remove.
  TweenManager::KillAll();
  isLevelFinish = false;
  TimeManager::SetPaused(false);
  TimeManager::SetAll(1);
  ReloadCurrentScene();
}

void LevelManager::RestartGame(float timer) {
  Ref<LevelManager> self(this);
  // The call is a tween itself, so a KillAll during the wait cancels the restart. Unlike the
  // immediate version it does not touch the paused flag or the time scales.
  Tween::DelayedCall(timer, [self] {
    LevelManager* lm = self.get();
    if (!lm) return;
    TweenManager::KillAll();
    lm->isLevelFinish = false;
    lm->ReloadCurrentScene();
    lm->SetPlayerControllerEnabled(true);
  })->SetTarget(this);
}

// The active panel decides how the scene is left. On a result panel the load is held while that
// panel's circle shrinks, with the failure panel asked first; with neither open the scene is
// loaded at once.
void LevelManager::ReloadCurrentScene() {
  engine::Scene* scene = gameObject()->scene();
  auto heldReload = [&](Transform* circle) {
    if (scene->buildIndex() >= 0) MyLoadScene(scene->buildIndex());
    else MyLoadScene(scene->name());
    // The pulse runs without end and writes the same scale, so it has to go before the shrinking
    // starts.
    TweenManager::Kill(circle);
    Shrink(circle, loadTime);
  };
  if (Need(diedPanel, "diedPanel")->activeSelf()) {
    heldReload(Need(diedCircle, "diedCircle"));
  } else if (Need(succeedPanel, "succeedPanel")->activeSelf()) {
    heldReload(Need(succeedCircle, "succeedCircle"));
  } else if (scene->buildIndex() >= 0) {
    engine::SceneManager::LoadScene(scene->buildIndex());
  } else {
    engine::SceneManager::LoadScene(scene->name());
  }
}

void LevelManager::NextLevel() {
  Transform* circle = Need(succeedCircle, "succeedCircle");
  const int index = gameObject()->scene()->buildIndex();
  // Build indexes run from 0 to the count less one. With 10 scenes, index 8 loads 9, while index 9
  // is the last and starts no load.
  if (index < engine::SceneManager::sceneCountInBuildSettings() - 1) {
    MyLoadScene(index + 1);
    TweenManager::Kill(circle);
  }
  Shrink(circle, loadTime);
}

// Loads the scene with build index 0 after the delay. The wait is a tween, so a KillAll in between
// cancels it.
void LevelManager::MyLoadStartSceneDelay(float time) {
  Ref<LevelManager> self(this);
  Tween::DelayedCall(time, [self] {
    if (self) self->MyLoadScene(0);
  })->SetTarget(this);
}

void LevelManager::MyLoadScene(const std::string& s) {
  // A second request during a load is dropped, so a double press does not start two loads.
  // AllowedLoad lowers the flag again.
  if (isLoading) return;
  LoadByString(s);
  isLoading = true;
}

void LevelManager::MyLoadScene(int buildIndex) {
  if (isLoading) return;
  LoadByString(buildIndex);
  isLoading = true;
}

// A caller by name can pass either a scene name or a build index, and this picks the overload. A
// number with a fraction, such as 2.5, is neither and is only logged.
void LevelManager::MyLoadSceneValue(engine::Json s) {
  if (s.is_number_integer()) MyLoadScene(s.get<int>());
  else if (s.is_string()) MyLoadScene(s.get<std::string>());
  else Debug::LogError("LevelManager.MyLoadScene: 需要场景名或场景序号，收到 " + s.dump());
}

// The name is taken by value and moved on, so the load does not depend on the caller's string
// staying alive.
engine::Task LevelManager::LoadByString(std::string s) { return held_load::Run(*this, async, std::move(s), loadTime); }

engine::Task LevelManager::LoadByString(int buildIndex) { return held_load::Run(*this, async, buildIndex, loadTime); }

// The end of a held load. Tweens are killed first, so that none is still working on objects of the
// scene about to be replaced. With no load under way this only kills the tweens and clears the
// flag.
void LevelManager::AllowedLoad() {
  TweenManager::KillAll();
  if (async) async->allowSceneActivation = true;
  isLoading = false;
}

void LevelManager::MQuitGame() { engine::Platform::Quit(); }

// ---------------------------------------------------------------- services

void LevelManager::ShareScore() {
  if (auto* share = Link<common::IShareService>::Get()) share->ShareScore();
}

// Only asks for the video. The revival itself is done by AdRebornVerify, which can be called by
// name.
void LevelManager::AdReborn() {
  if (auto* ads = Link<common::IRewardedVideo>::Get()) ads->PlayRewardedVideo("respawn");
}

void LevelManager::StartLevelMission() {
  if (IGoalTracker* goals = Goals()) goals->StartLevelMission();
}

// Takes back what LevelFail did and lets the same run go on: the panel, time scales, enemies,
// music and player are restored, while killTotal, killOnceMax and the enemy count keep their
// values.
void LevelManager::AdRebornVerify() {
  // Lets the pause keys and the automatic pause work again.
  isLevelFinish = false;
  GameObject* panel = Need(diedPanel, "diedPanel");
  PanelReset(panel);
  panel->SetActive(false);

  TimeManager::SetAll(1);
  isStop = false;
  StopAllEnemy(false);

  StopAudio(Need(audioSourceBreath, "audioSourceBreath"), 0.2f);
  PlayAudio(Need(audioSourceBGM, "audioSourceBGM"), clipBGM, 0.2f, true);

  // LevelFail silenced the figure's sounds with StopAllAudio, so its breathing has to be started
  // again here.
  if (GameObject* figure = GameObject::FindWithTag("PlayerAnim"))
    if (auto* anim = figure->GetComponent<PlayerAnimControl>()) anim->RestartBreathAudio(0.5f);

  // LevelFail switched the controller off; it is enabled before Respawn is called on it.
  SetPlayerControllerEnabled(true);
  if (GameObject* player = GameObject::FindWithTag("Player"))
    if (auto* controller = player->GetComponent<CharacterController>()) controller->Respawn();

  // PanelFadeIn stopped this clock when the failure panel opened.
  RunGoalClock();
  SaveRecord();
}

// The player is looked up by tag at each call. A scene without one gets a warning and not an
// exception, so the endings and the revival carry on with their remaining steps.
void LevelManager::SetPlayerControllerEnabled(bool on) {
  GameObject* player = GameObject::FindWithTag("Player");
  CharacterController* controller = player ? player->GetComponent<CharacterController>() : nullptr;
  if (!controller) {
    Debug::LogWarning("场景中没有带 Player 标签的玩家控制器");
    return;
  }
  controller->set_enabled(on);
}

// The record has already been changed in memory through currentData. Without a save manager those
// changes remain there and are not written.
void LevelManager::SaveRecord() {
  if (SaveLoadManager* save = SaveLoadManager::Instance()) save->Save();
  else Debug::LogWarning("场景中没有 SaveLoadManager，存档未写入");
}

// ---------------------------------------------------------------- music

void LevelManager::PlayAudio(AudioSource* source, const engine::AudioClipRef& clip, float volume, bool isLoop) {
  if (!source) return;
  // A fade or a pending stop from before would otherwise cut into the new music.
  TweenManager::Kill(source);
  // The fade-in starts from 0.01, the same volume at which StopAudio's fade ends.
  source->set_volume(0.01f);
  engine::DOFade(source, volume, audioFadeTime);
  source->set_clip(clip);
  source->loop = isLoop;
  source->Play();
}

void LevelManager::StopAudio(AudioSource* source) { StopAudio(source, audioFadeTime * 0.5f); }

// The source stops when the fade completes, not at the call. Until then another PlayAudio or
// StopAudio on the same source can kill the fade, and the stop with it.
void LevelManager::StopAudio(AudioSource* source, float duration) {
  if (!source) return;
  TweenManager::Kill(source);
  Ref<AudioSource> keep(source);
  engine::DOFade(source, 0.01f, duration)->OnComplete([keep] {
    if (keep) keep->Stop();
  });
}

// ---------------------------------------------------------------- designer data

void LevelManager::Reflect(engine::TypeBuilder<LevelManager>& t) {
  using L = LevelManager;
  // The fields marked Required are the ones this class reads through Need, which throws when they
  // are unset; the other references are tested before use. Of the methods below, RestartGame needs
  // its casts to tell the two overloads apart, and "MyLoadScene" is bound to MyLoadSceneValue so
  // that one name takes both a scene name and an index.
  t.Field("levelIndex", &L::levelIndex)
      .Field("levelCoins", &L::levelCoins)
      .Field("isLevelFinish", &L::isLevelFinish)
      .Field("isStop", &L::isStop)
      .Field("isSucceed", &L::isSucceed)
      .Field("EnemyCount", &L::EnemyCount)
      .Field("enemyList", &L::enemyList, engine::Required)
      .Field("isEndless", &L::isEndless)
      .Field("enemyFadeTime", &L::enemyFadeTime)
      .Field("diedPanel", &L::diedPanel, engine::Required)
      .Field("succeedPanel", &L::succeedPanel, engine::Required)
      .Field("endlessLevelPanel", &L::endlessLevelPanel)
      .Field("diedCircle", &L::diedCircle, engine::Required)
      .Field("rebornCircle", &L::rebornCircle, engine::Required)
      .Field("succeedCircle", &L::succeedCircle, engine::Required)
      .Field("textTime", &L::textTime)
      .Field("stringTime", &L::stringTime)
      .Field("textMoney", &L::textMoney)
      .Field("intMoney", &L::intMoney)
      .Field("startCoins", &L::startCoins)
      .Field("pauseGamePanel", &L::pauseGamePanel, engine::Required)
      .Field("pauseGamePanelCirlce", &L::pauseGamePanelCirlce, engine::Required)
      .Field("uiPanel", &L::uiPanel, engine::Required)
      .Field("killPanel", &L::killPanel, engine::Required)
      .Field("killText", &L::killText, engine::Required)
      .Field("killNumber", &L::killNumber)
      .Field("killTotal", &L::killTotal)
      .Field("killDouble", &L::killDouble)
      .Field("killMission", &L::killMission)
      .Field("killOnceMax", &L::killOnceMax)
      .Field("killPanelFadeTime", &L::killPanelFadeTime)
      .Field("killCountTimer", &L::killCountTimer)
      .Field("isKillCountFinish", &L::isKillCountFinish)
      .Field("killTotalText", &L::killTotalText)
      .Field("audioSourceBGM", &L::audioSourceBGM, engine::Required)
      .Field("audioSourceBreath", &L::audioSourceBreath, engine::Required)
      .Field("clipBGM", &L::clipBGM)
      .Field("clipBreath", &L::clipBreath)
      .Field("heartList", &L::heartList, engine::Required)
      .Field("endlessLevelMission", &L::endlessLevelMission)
      .Field("missionList", &L::missionList)
      .Field("missionPrefab", &L::missionPrefab)
      .Field("newScore", &L::newScore)
      .Field("killTime", &L::killTime)
      .Field("scaleFactor", &L::scaleFactor)
      .Field("scaleTime", &L::scaleTime)
      .Field("loadTime", &L::loadTime)
      .Field("isLoading", &L::isLoading)
      .Field("audioFadeTime", &L::audioFadeTime)
      .Field("enemyStartCount", &L::enemyStartCount)
      .Field("missionIndex", &L::missionIndex);
  // Buttons, invoked calls and animation events reach these by name.
  t.Method("EnemyDestroy", &L::EnemyDestroy)
      .Method("LevelSucceed", &L::LevelSucceed)
      .Method("LevelFail", &L::LevelFail)
      .Method("HideUI", &L::HideUI)
      .Method("StopHideUI", &L::StopHideUI)
      .Method("ShowNewKillScore", &L::ShowNewKillScore)
      .Method("AdRebornVerify", &L::AdRebornVerify)
      .Method("StopAllEnemy", &L::StopAllEnemy)
      .Method("SetUI_heart", &L::SetUI_heart)
      .Method("RestartGame", static_cast<void (L::*)()>(&L::RestartGame))
      .Method("RestartGame", static_cast<void (L::*)(float)>(&L::RestartGame))
      .Method("NextLevel", &L::NextLevel)
      .Method("EndlessLevel", &L::EndlessLevel)
      .Method("PauseGame", &L::PauseGame)
      .Method("StopPauseGame", &L::StopPauseGame)
      .Method("PauseGamePanelShow", &L::PauseGamePanelShow)
      .Method("MQuitGame", &L::MQuitGame)
      .Method("ShareScore", &L::ShareScore)
      .Method("AdReborn", &L::AdReborn)
      .Method("MyLoadStartSceneDelay", &L::MyLoadStartSceneDelay)
      .Method("SetLevelTime", &L::SetLevelTime)
      .Method("SetLevelMoney", &L::SetLevelMoney)
      .Method("MyLoadScene", &L::MyLoadSceneValue)
      .Method("AllowedLoad", &L::AllowedLoad)
      .Method("StartLevelMission", &L::StartLevelMission);
}
