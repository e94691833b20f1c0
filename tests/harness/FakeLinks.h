/*
 * Lets a test replace a provider behind common::Link: the test sets the handlers it cares about,
 * calls Install(), and code that asks the link then reaches the fake through the ordinary
 * interface. The fakes keep no game state of their own, so a setter or an event changes no later
 * answer unless the test's handlers make it so. Install() registers the fake's own address, which
 * is why fakes cannot be copied and take themselves off the link in their destructors. The free
 * functions ask the link again on each call, so a provider that changes during a test is picked up
 * at once.
 */
#pragma once
// Stand-ins for the providers of the game's links (common::Link), for tests that play the level
// run, the goal tracker, the settings or the online services themselves. A fake is linked from its
// Install() until it goes (a scene's own provider registered later takes over, as in the game) and
// answers through settable functions; one left unset answers what an absent link would: nothing happens,
// counts and clocks read 0, the settings' factors 1.
//
// `links::` also holds the callers' side: each call goes to the linked provider and is skipped, or
// reads its neutral value, without one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/IAchievements.h"
#include "common/IAssists.h"
#include "common/IGoalCatalogue.h"
#include "common/IGoalHost.h"
#include "common/IGoalTracker.h"
#include "common/ILeaderboard.h"
#include "common/ILevelRun.h"
#include "common/IRewardedVideo.h"
#include "common/ISettings.h"
#include "common/IShareService.h"
#include "common/Link.h"

// Declared here, outside the namespace, because a declaration inside links would name a different
// type and the overrides taking a list of enemies would no longer match the interface. Pointers
// are enough, so the full class is not needed.
class Enemy;
class MissionItem;

namespace links {

/// Install() makes the fake the provider of `I` (as a scene's provider does when it is created);
/// the fake's end drops the link when it still holds it.
#define FAKE_LINK(Fake, I)                                \
  Fake() = default;                                       \
  ~Fake() override { common::Link<I>::Unregister(this); } \
  Fake(const Fake&) = delete;                             \
  Fake& operator=(const Fake&) = delete;                  \
  Fake& Install() {                                       \
    common::Link<I>::Register(this);                      \
    return *this;                                         \
  }

// Calls without a result run their handler if one is set; calls with a result return what the
// handler computes at that moment, so a handler that captures a test variable can change its
// answer during the run.
struct FakeLevelRun : common::ILevelRun {
  // Deleting the copy operations also leaves the fake without moves, so the registered address
  // stays valid for as long as the fake lives.
  FAKE_LINK(FakeLevelRun, common::ILevelRun)

  std::function<void()> enemyDestroy;
  std::function<float()> enemyFadeTime;
  std::function<void(int)> setUIHeart;
  std::function<void(int, float)> animUIHeartLoss;
  std::function<void()> levelFail;
  std::function<int()> enemyStartCount;
  std::function<int()> enemyCount;
  std::function<engine::Transform*()> enemyList;
  std::function<bool()> isStop;
  std::function<bool()> isSucceed;
  std::function<void(bool)> setSucceed;
  std::function<void()> levelSucceed;
  std::function<void()> hideUI;
  std::function<void()> stopHideUI;

  // The handler is tested first because calling an empty std::function throws; a test may
  // therefore leave out the events it does not care about.
  void EnemyDestroy() override {
    if (enemyDestroy) enemyDestroy();
  }
  float EnemyFadeTime() const override { return enemyFadeTime ? enemyFadeTime() : 0.0f; }
  void SetUIHeart(int h) override {
    if (setUIHeart) setUIHeart(h);
  }
  void AnimUIHeartLoss(int h, float timer) override {
    if (animUIHeartLoss) animUIHeartLoss(h, timer);
  }
  void LevelFail() override {
    if (levelFail) levelFail();
  }
  // The two counts are separate handlers and are not tied to EnemyDestroy(). A test that needs the
  // count to fall has to lower it in its own enemyDestroy handler.
  int EnemyStartCount() const override { return enemyStartCount ? enemyStartCount() : 0; }
  int EnemyCount() const override { return enemyCount ? enemyCount() : 0; }
  // Null when unset, so code under test that walks the list needs a handler here that returns a
  // real transform.
  engine::Transform* EnemyList() const override { return enemyList ? enemyList() : nullptr; }
  // An unset handler reads as false without being called, so by default the level is running.
  bool IsStop() const override { return isStop && isStop(); }
  bool IsSucceed() const override { return isSucceed && isSucceed(); }
  // Only passes the value on: IsSucceed() keeps its own answer unless the test's two handlers
  // share a variable.
  void SetSucceed(bool b) override {
    if (setSucceed) setSucceed(b);
  }
  void LevelSucceed() override {
    if (levelSucceed) levelSucceed();
  }
  void HideUI() override {
    if (hideUI) hideUI();
  }
  void StopHideUI() override {
    if (stopHideUI) stopHideUI();
  }
};

// Works like the level run's fake: events go to their handlers with their arguments unchanged, and
// only LevelTime() gives an answer back.
struct FakeGoalTracker : common::IGoalTracker {
  FAKE_LINK(FakeGoalTracker, common::IGoalTracker)

  std::function<void()> bounce;
  std::function<void(int, const std::vector<Enemy*>&)> killEnemyCount;
  std::function<void()> useUlt;
  std::function<void()> refreshLevel;
  std::function<void(bool)> setStartedTime;
  std::function<void(int, bool)> killEnemyCountLast;
  std::function<float()> levelTime;
  std::function<void()> startLevelMission;

  void Bounce() override {
    if (bounce) bounce();
  }
  // The handler gets a reference to the caller's list, not a copy, so a test that checks the
  // enemies after the call should copy them inside the handler.
  void KillEnemyCount(int n, const std::vector<Enemy*>& e) override {
    if (killEnemyCount) killEnemyCount(n, e);
  }
  void UseUlt() override {
    if (useUlt) useUlt();
  }
  void RefreshLevel() override {
    if (refreshLevel) refreshLevel();
  }
  // Does not start a clock: LevelTime() stays at 0, or at whatever its own handler returns.
  void SetStartedTime(bool b) override {
    if (setStartedTime) setStartedTime(b);
  }
  void KillEnemyCountLast(int n, bool closed) override {
    if (killEnemyCountLast) killEnemyCountLast(n, closed);
  }
  float LevelTime() const override { return levelTime ? levelTime() : 0.0f; }
  void StartLevelMission() override {
    if (startLevelMission) startLevelMission();
  }
};

// An unset factor is 1 and not 0, because multiplying by 1 leaves a value as it is, while 0 would
// silence it.
struct FakeSettings : common::ISettings {
  FAKE_LINK(FakeSettings, common::ISettings)

  std::function<float()> soundAllFactor;
  std::function<float()> soundBGMFactor;
  std::function<float()> soundBreathFactor;
  std::function<float()> soundVFXFactor;
  std::function<float()> sfxActionFactor;

  // The overall factor is not multiplied into the others here; each handler answers only for its
  // own factor.
  float SoundAllFactor() const override { return soundAllFactor ? soundAllFactor() : 1.0f; }
  float SoundBGMFactor() const override { return soundBGMFactor ? soundBGMFactor() : 1.0f; }
  float SoundBreathFactor() const override { return soundBreathFactor ? soundBreathFactor() : 1.0f; }
  float SoundVFXFactor() const override { return soundVFXFactor ? soundVFXFactor() : 1.0f; }
  float SfxActionFactor() const override { return sfxActionFactor ? sfxActionFactor() : 1.0f; }
};

// Uses plain fields in place of handlers. They are read at each call, so a test can change a
// setting halfway and the next query sees it.
struct FakeAssists : common::IAssists {
  FAKE_LINK(FakeAssists, common::IAssists)

  bool holdFreeAim = false;
  float gameSpeed = 1.0f;
  bool reduceMotion = false;
  float textScale = 1.0f;
  // The one switch that starts as true; a test that wants the shapes off has to say so.
  bool threatShapes = true;

  bool HoldFreeAim() const override { return holdFreeAim; }
  float GameSpeed() const override { return gameSpeed; }
  bool ReduceMotion() const override { return reduceMotion; }
  float TextScale() const override { return textScale; }
  bool ThreatShapes() const override { return threatShapes; }
};

/// The leaderboard, the rewarded video and the sharing at once.
struct FakeOnline : common::ILeaderboard, common::IRewardedVideo, common::IShareService {
  FakeOnline() = default;
  // Written out by hand because the macro serves a single interface. Each Register call converts
  // this to a different base, so one object answers on three links.
  FakeOnline& Install() {
    common::Link<common::ILeaderboard>::Register(this);
    common::Link<common::IRewardedVideo>::Register(this);
    common::Link<common::IShareService>::Register(this);
    return *this;
  }
  // Each link is dropped separately, since another provider may have taken over one of them while
  // this fake still holds the rest.
  ~FakeOnline() override {
    common::Link<common::ILeaderboard>::Unregister(this);
    common::Link<common::IRewardedVideo>::Unregister(this);
    common::Link<common::IShareService>::Unregister(this);
  }
  // The links hold this object's address, and a copy would run the same destructor without ever
  // having been installed.
  FakeOnline(const FakeOnline&) = delete;
  FakeOnline& operator=(const FakeOnline&) = delete;

  // One handler for each call of the three services. None of these calls returns a value, so a
  // test records what was asked and plays any answer back itself.
  std::function<void()> getUserKillsMaxResult;
  std::function<void(int, int)> updateScore;
  std::function<void(const std::string&)> playRewardedVideo;
  std::function<void(int, int)> loadAd;
  std::function<void()> shareScore;

  void GetUserKillsMaxResult() override {
    if (getUserKillsMaxResult) getUserKillsMaxResult();
  }
  void UpdateScore(int kills, int combo) override {
    if (updateScore) updateScore(kills, combo);
  }
  void PlayRewardedVideo(const std::string& r) override {
    if (playRewardedVideo) playRewardedVideo(r);
  }
  void LoadAd(int type, int count) override {
    if (loadAd) loadAd(type, count);
  }
  void ShareScore() override {
    if (shareScore) shareScore();
  }
};

struct FakeGoalCatalogue : common::IGoalCatalogue {
  FAKE_LINK(FakeGoalCatalogue, common::IGoalCatalogue)

  std::function<std::optional<std::string>(int)> goalId;

  // Without a handler no index has an id. The index is passed on unchecked, so the handler decides
  // what happens outside its range.
  std::optional<std::string> GoalId(int index) const override { return goalId ? goalId(index) : std::nullopt; }
};

struct FakeAchievements : common::IAchievements {
  FAKE_LINK(FakeAchievements, common::IAchievements)

  std::function<void(const std::string&)> finish;

  // Passes each id on as it comes and does not remember it, so finishing the same one twice calls
  // the handler twice.
  void Finish(const std::string& id) override {
    if (finish) finish(id);
  }
};

// ---- the callers' side ----

inline common::ILevelRun* Run() { return common::Link<common::ILevelRun>::Get(); }
// Null while no tracker is linked, so the wrappers below test the result before they use it.
inline common::IGoalTracker* Goals() { return common::Link<common::IGoalTracker>::Get(); }
// A separate link from Run(), and none of the fakes here provides it. Installing a FakeLevelRun
// therefore does not make LevelPresent() true; a test needs its own goal host for that.
inline common::IGoalHost* Host() { return common::Link<common::IGoalHost>::Get(); }

// Looks the link up once and uses that same pointer for both the test and the call.
inline void EnemyDestroy() {
  if (auto* r = Run()) r->EnemyDestroy();
}
inline float EnemyFadeTime() { return Run() ? Run()->EnemyFadeTime() : 0.0f; }
inline void SetUIHeart(int h) {
  if (auto* r = Run()) r->SetUIHeart(h);
}
inline void LevelFail() {
  if (auto* r = Run()) r->LevelFail();
}
// 0 can mean either that no run is linked or that the run reports no enemies; a caller that must
// tell them apart should check Run() itself.
inline int EnemyStartCount() { return Run() ? Run()->EnemyStartCount() : 0; }
inline int EnemyCount() { return Run() ? Run()->EnemyCount() : 0; }
inline engine::Transform* EnemyList() { return Run() ? Run()->EnemyList() : nullptr; }
// Without a run the second half is not evaluated and the answer is false, so an absent level
// counts as neither stopped nor, below, succeeded.
inline bool IsStop() { return Run() && Run()->IsStop(); }
inline bool IsSucceed() { return Run() && Run()->IsSucceed(); }
inline void SetSucceed(bool b) {
  if (auto* r = Run()) r->SetSucceed(b);
}
inline void LevelSucceed() {
  if (auto* r = Run()) r->LevelSucceed();
}
inline void HideUI() {
  if (auto* r = Run()) r->HideUI();
}
inline void StopHideUI() {
  if (auto* r = Run()) r->StopHideUI();
}

inline void Bounce() {
  if (auto* g = Goals()) g->Bounce();
}
// Hands the caller's list on by reference, with no copy made along the way.
inline void KillEnemyCount(int n, const std::vector<Enemy*>& e) {
  if (auto* g = Goals()) g->KillEnemyCount(n, e);
}
inline void UseUlt() {
  if (auto* g = Goals()) g->UseUlt();
}
// Forwards to the tracker's RefreshLevel(); the prefix marks it as a call on the goal tracker and
// not on the level run.
inline void GoalRefreshLevel() {
  if (auto* g = Goals()) g->RefreshLevel();
}
inline void GoalSetStartedTime(bool b) {
  if (auto* g = Goals()) g->SetStartedTime(b);
}
inline void KillEnemyCountLast(int n, bool closed) {
  if (auto* g = Goals()) g->KillEnemyCountLast(n, closed);
}
// Reads the tracker's LevelTime(). Without a tracker it gives 0, the same as a clock that has not
// started.
inline float GoalTime() { return Goals() ? Goals()->LevelTime() : 0.0f; }
inline void StartLevelMission() {
  if (auto* g = Goals()) g->StartLevelMission();
}

/// Whether the scene's level run is linked for the goal tracker.
inline bool LevelPresent() { return Host() != nullptr; }

}  // namespace links

#undef FAKE_LINK
