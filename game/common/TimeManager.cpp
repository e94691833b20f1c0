#include "common/TimeManager.h"

#include "engine/core/Time.h"
#include "engine/feedback/HitStopFeedback.h"

using engine::Time;

void TimeManager::Awake() {
  Singleton::Awake();
  playerTime = Time::time;
  enemyTime = Time::time;
}

void TimeManager::Update() {
  // The player's chosen pace lies under every scale the game sets, as it does under the engine's.
  const float u = Time::unscaledDeltaTime * Time::gameSpeed;
  playerTimeDelta = u * playerTimeScale;
  enemyTimeDelta = u * enemyTimeScale;
  playerTime += playerTimeDelta;
  enemyTime += enemyTimeDelta;
}

// The setters act on the scene's instance; with none in the scene only the engine's scale can change.
// A paused level holds every scale until its resume.
void TimeManager::SetAll(float s) {
  if (IsPaused()) return;
  if (auto* tm = Instance()) tm->playerTimeScale = tm->enemyTimeScale = s;
  engine::HitStopFeedback::SetTimeScale(s);
}
void TimeManager::SetExceptSystem(float s) {
  if (IsPaused()) return;
  if (auto* tm = Instance()) tm->playerTimeScale = tm->enemyTimeScale = s;
}
void TimeManager::SetExceptPlayer(float s) {
  if (IsPaused()) return;
  if (auto* tm = Instance()) tm->enemyTimeScale = s;
  engine::HitStopFeedback::SetTimeScale(s);
}
void TimeManager::SetOnlyPlayer(float s) {
  if (IsPaused()) return;
  if (auto* tm = Instance()) tm->playerTimeScale = s;
}
void TimeManager::SetOnlyEnemy(float s) {
  if (IsPaused()) return;
  if (auto* tm = Instance()) tm->enemyTimeScale = s;
}

void TimeManager::SetPaused(bool on) {
  if (auto* tm = Instance()) tm->paused = on;
}
bool TimeManager::IsPaused() {
  auto* tm = Instance();
  return tm && tm->paused;
}

void TimeManager::Reflect(engine::TypeBuilder<TimeManager>& t) {
  t.Field("playerTimeScale", &TimeManager::playerTimeScale)
      .Field("playerTime", &TimeManager::playerTime)
      .Field("playerTimeDelta", &TimeManager::playerTimeDelta)
      .Field("enemyTime", &TimeManager::enemyTime)
      .Field("enemyTimeScale", &TimeManager::enemyTimeScale)
      .Field("enemyTimeDelta", &TimeManager::enemyTimeDelta);
}
