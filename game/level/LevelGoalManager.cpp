/*
 * Measures a run and completes the catalogue's goals as their amounts are reached. Dashes, bounces
 * and ults arrive through the Links adapter and raise run counters here and lifetime totals in the
 * save record. Update advances the clocks and, in an endless level, compares each open goal with
 * its measured value, leaving payment and saving to LevelGoal::Complete. Awake registers the
 * adapter and loads the catalogue before Start resets the run.
 */
#include "level/LevelGoalManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "combat/CharacterController.h"
#include "common/IGoalHost.h"
#include "common/IGoalTracker.h"
#include "common/Link.h"
#include "enemies/Enemy.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "level/LevelGoalDB.h"
#include "level/MissionDisplay.h"
#include "save/SaveLoadManager.h"

using common::IGoalHost;
using common::Link;
using quorvel::scripts::contentDB::LevelGoalDB;

// ---------------------------------------------------------------- lifecycle

void LevelGoalManager::Awake() {
  Singleton::Awake();
  InstallLinks();
  // The record's goal lookup needs the catalogue before this scene's save manager loads the record.
  LevelGoalDB::instance();
}

void LevelGoalManager::Start() { RefreshLevel(); }

void LevelGoalManager::OnDestroy() {
  ClearLinks();
  // Clears the singleton only if it still names this object, so a tracker that has already taken
  // its place stays registered.
  if (instance_.get() == this) instance_.reset();
}

/// The tracker as the dash and the level run reach it.
class LevelGoalManager::Links final : public common::IGoalTracker {
 public:
  // The calls that reach the tracker test this reference first: without one they do nothing, and
  // LevelTime answers 0. StartLevelMission goes straight to the mission display and needs no
  // tracker.
  explicit Links(LevelGoalManager* tracker) : self_(tracker) {}

  void Bounce() override {
    if (self_) self_->bounce();
  }
  void KillEnemyCount(int n, const std::vector<Enemy*>& enemies) override {
    if (self_) self_->KillEnemyCount(n, enemies);
  }
  void UseUlt() override {
    if (self_) self_->UseUlt();
  }
  void RefreshLevel() override {
    if (self_) self_->RefreshLevel();
  }
  void SetStartedTime(bool b) override {
    if (self_) self_->hasStartedTime = b;
  }
  void KillEnemyCountLast(int chain, bool closed) override {
    if (self_) self_->KillEnemyCountLast(chain, closed);
  }
  float LevelTime() const override { return self_ ? self_->time : 0.0f; }
  void StartLevelMission() override { MissionDisplay::StartLevelMission(); }

 private:
  engine::Ref<LevelGoalManager> self_;
};

void LevelGoalManager::InstallLinks() {
  // The adapter is created once and reused, so installing again registers the same object.
  if (!links_) links_ = std::make_shared<Links>(this);
  Link<common::IGoalTracker>::Register(links_.get(), this);
}

void LevelGoalManager::ClearLinks() {
  if (links_) Link<common::IGoalTracker>::Unregister(links_.get());
}

// Only a level that is present and not endless turns full counting off; with no level linked,
// kills count as in an endless one. Update differs here: without a level it does nothing.
bool LevelGoalManager::CountsAsEndless() {
  const IGoalHost* level = Link<IGoalHost>::Get();
  return !level || level->IsEndless();
}

// ---------------------------------------------------------------- run counters

void LevelGoalManager::RefreshLevel() {
  hasStartedTime = true;
  time = unhurtTime = 0.0f;
  ultTimes = highestKillStreak = killsChainNow = killAmount = score = bounceTime = 0;
}

// Restarts the two clocks alone; the score, ults and bounces counted so far stay, unlike in
// RefreshLevel.
void LevelGoalManager::StartTime() {
  hasStartedTime = true;
  time = unhurtTime = 0.0f;
}

void LevelGoalManager::LoadLevelGoalCompleted() {
  const std::vector<int>& done = SaveLoadManager::currentData.finishedAchievement;
  // Writes the flag both ways: a goal missing from the record is set back to open, even if it was
  // completed earlier in this process.
  for (LevelGoal& g : levelGoals()) g.completed = std::find(done.begin(), done.end(), g.index) != done.end();
}

void LevelGoalManager::KillEnemyCountLast(int killsChain, bool isTimesAdd) {
  PlayerData& d = SaveLoadManager::currentData;
  // An open chain only raises this maximum. Totals and coins wait until the chain is closed, so
  // reporting the same chain as it grows does not pay it repeatedly.
  killsChainNow = std::max(killsChainNow, killsChain);
  if (!isTimesAdd) return;
  if (!CountsAsEndless()) {
    if (killsChain >= 2) PlayerData::Add(d.coins, killsChain);
    return;
  }
  // The thresholds are cumulative: a closed chain of 9 adds one each to the 3, 5 and 8 totals, and
  // then pays 9 coins.
  if (killsChain >= 3) PlayerData::Add(d.streak3Times, 1);
  if (killsChain >= 5) PlayerData::Add(d.streak5Times, 1);
  if (killsChain >= 8) PlayerData::Add(d.streak8Times, 1);
  if (killsChain >= 10) PlayerData::Add(d.streak10Times, 1);
  if (killsChain >= 15) PlayerData::Add(d.streak15Times, 1);
  if (killsChain >= 2) {
    if (IGoalHost* level = Link<IGoalHost>::Get()) level->AddKillDouble(killsChain);
    PlayerData::Add(d.coins, killsChain);
  }
}

void LevelGoalManager::KillEnemyCount(int killsInOneDash, const std::vector<Enemy*>& enemies) {
  PlayerData& d = SaveLoadManager::currentData;
  const int n = killsInOneDash;
  // Kept in every kind of level, whereas the kill count, score and per-kind counts below are for
  // endless ones.
  highestKillStreak = std::max(highestKillStreak, n);
  if (!CountsAsEndless()) {
    PlayerData::Add(d.coins, n);
    return;
  }
  killAmount += n;
  PlayerData::Add(d.totalEnemyKills, n);
  // A dash through several enemies is worth twice as much per enemy.
  score += n >= 2 ? 2 * n : n;
  PlayerData::Add(d.coins, n);
  // Kinds 1 to 5 in enemyType order; any other kind counts nowhere.
  int* const run[] = {&DaoKillTimes, &QiangKillTimes, &GongKillTimes, &DunKillTimes, &RenzheKillTimes};
  // Must keep the same order as the table above, since one subscript serves both: kind 3 uses slot
  // 2, GongKillTimes, in the run and in the record.
  int* const saved[] = {&d.DaoKillTimes, &d.QiangKillTimes, &d.GongKillTimes, &d.DunKillTimes, &d.RenzheKillTimes};
  for (const Enemy* e : enemies) {
    // Null entries and other kinds are skipped here but were still counted above, because n comes
    // from the caller and not from the list's length.
    if (!e || e->enemyType < 1 || e->enemyType > 5) continue;
    ++*run[e->enemyType - 1];
    PlayerData::Add(*saved[e->enemyType - 1], 1);
  }
}

void LevelGoalManager::bounce() { ++bounceTime; }

void LevelGoalManager::UseUlt() {
  ++ultTimes;
  PlayerData::Add(SaveLoadManager::currentData.totalUltTimes, 1);
}

// ---------------------------------------------------------------- goals

std::vector<LevelGoal>& LevelGoalManager::levelGoals() {
  // This is the cached catalogue itself, so completed flags set through it outlive this tracker;
  // LoadLevelGoalCompleted brings them back in line with the record.
  if (LevelGoalDB* db = LevelGoalDB::instance()) return db->levelGoals;
  static std::vector<LevelGoal> none;
  // The fallback is static because a reference is returned, and it is emptied each time so nothing
  // a caller added can linger.
  none.clear();
  return none;
}

float LevelGoalManager::MeasuredValue(LevelGoalType t) const {
  const PlayerData& d = SaveLoadManager::currentData;
  // Types for one run read this tracker; the total and streak-count types read the save record.
  // KillStreak goes by the longest chain, not by highestKillStreak, the best single dash. Counts
  // become floats, which are exact up to 16777216.
  switch (t) {
    case LevelGoalType::KillStreak:
      return static_cast<float>(killsChainNow);
    case LevelGoalType::KillAmount:
      return static_cast<float>(killAmount);
    case LevelGoalType::totalKillAmount:
      return static_cast<float>(d.totalEnemyKills);
    case LevelGoalType::Time:
      return time;
    case LevelGoalType::UnhurtTime:
      return unhurtTime;
    case LevelGoalType::Score:
      return static_cast<float>(score);
    case LevelGoalType::UltTimes:
      return static_cast<float>(ultTimes);
    case LevelGoalType::totalUltTimes:
      return static_cast<float>(d.totalUltTimes);
    case LevelGoalType::bounceTime:
      return static_cast<float>(bounceTime);
    case LevelGoalType::streak3Times:
      return static_cast<float>(d.streak3Times);
    case LevelGoalType::streak5Times:
      return static_cast<float>(d.streak5Times);
    case LevelGoalType::streak8Times:
      return static_cast<float>(d.streak8Times);
    case LevelGoalType::streak10Times:
      return static_cast<float>(d.streak10Times);
    case LevelGoalType::streak15Times:
      return static_cast<float>(d.streak15Times);
    case LevelGoalType::DaoKills:
      return static_cast<float>(DaoKillTimes);
    case LevelGoalType::QiangKills:
      return static_cast<float>(QiangKillTimes);
    case LevelGoalType::GongKills:
      return static_cast<float>(GongKillTimes);
    case LevelGoalType::DunKills:
      return static_cast<float>(DunKillTimes);
    case LevelGoalType::RenzheKills:
      return static_cast<float>(RenzheKillTimes);
    case LevelGoalType::totalDaoKills:
      return static_cast<float>(d.DaoKillTimes);
    case LevelGoalType::totalQiangKills:
      return static_cast<float>(d.QiangKillTimes);
    case LevelGoalType::totalGongKills:
      return static_cast<float>(d.GongKillTimes);
    case LevelGoalType::totalDunKills:
      return static_cast<float>(d.DunKillTimes);
    case LevelGoalType::totalRenzheKills:
      return static_cast<float>(d.RenzheKillTimes);
    case LevelGoalType::totalSingIn:
      return static_cast<float>(d.signInDays);
  }
  // Reached only by a value that matches no enumerator.
  throw std::out_of_range("目标类型 " + std::to_string(static_cast<int>(t)) + " 不在类型表中");
}

void LevelGoalManager::Update() {
  const IGoalHost* level = Link<IGoalHost>::Get();
  if (!level) return;
  // Unscaled time keeps the clocks in real seconds whatever the time scale, so hasStartedTime is
  // what stops them.
  const float dt = engine::Time::unscaledDeltaTime;
  if (!level->IsEndless()) {
    if (hasStartedTime) time += dt;
    return;
  }
  if (hasStartedTime) {
    time += dt;
    const CharacterController* player = CharacterController::Instance();
    // The clock pauses below full health and resumes after healing, without going back to zero: 10
    // s unhurt, 5 s wounded and 3 s healed again make 13.
    if (player && player->health == player->healthMax) unhurtTime += dt;
  }
  // A goal of a type the game does not know ends this frame's check (the error is logged).
  for (LevelGoal& g : levelGoals()) {
    if (g.completed) continue;
    // Runs even while the clocks are stopped, and several goals may complete in one frame.
    // Complete sets the flag on its first call, so a met goal is not measured again. It must not
    // add or remove goals, as this loop is walking the list.
    if (MeasuredValue(g.type) >= g.amount) g.Complete();
  }
}

// The quoted names are independent of the members: renaming a member leaves its string as it was,
// and changing a string affects whatever looks it up by name.
void LevelGoalManager::Reflect(engine::TypeBuilder<LevelGoalManager>& t) {
  using M = LevelGoalManager;
  t.Field("currentLevel", &M::currentLevel)
      .Field("levelGoalPassAmount", &M::levelGoalPassAmount)
      .Field("time", &M::time)
      .Field("unhurtTime", &M::unhurtTime)
      .Field("ultTimes", &M::ultTimes)
      .Field("highestKillStreak", &M::highestKillStreak)
      .Field("killsChainNow", &M::killsChainNow)
      .Field("killAmount", &M::killAmount)
      .Field("score", &M::score)
      .Field("bounceTime", &M::bounceTime)
      .Field("DaoKillTimes", &M::DaoKillTimes)
      .Field("QiangKillTimes", &M::QiangKillTimes)
      .Field("GongKillTimes", &M::GongKillTimes)
      .Field("DunKillTimes", &M::DunKillTimes)
      .Field("RenzheKillTimes", &M::RenzheKillTimes)
      .Field("hasStartedTime", &M::hasStartedTime)
      .Method("RefreshLevel", &M::RefreshLevel)
      .Method("StartTime", &M::StartTime)
      .Method("bounce", &M::bounce)
      .Method("UseUlt", &M::UseUlt);
}
