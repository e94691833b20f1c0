/*
 * Spawns enemies on one repeating timer while a second one widens the choice of templates; the two
 * meet in enemyTypeNumber. A timed batch is first written as a string of digits, which
 * ProduceByString turns into one ProduceEnemy call per digit at a random point. New enemies end up
 * under enemyList, whose child count in turn holds back the next batch.
 */
#include "enemies/EnemyFactory.h"

#include "common/ILevelRun.h"
#include "common/Link.h"
#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using common::ILevelRun;
using common::Link;

void EnemyFactory::Start() {
  // A container set in the scene stays in use when there is no level run or the run has no list.
  if (ILevelRun* run = Link<ILevelRun>::Get())
    if (engine::Transform* list = run->EnemyList()) enemyList = list;
  InvokeRepeating("ProduceByTime", 1.0f, enemyTime);
  InvokeRepeating("UnlockEnemy", 1.0f, enemyUnlockTime);
}

void EnemyFactory::UnlockEnemy() {
  if (enemyTypeNumber < static_cast<int32_t>(enemyPrfabs.size())) ++enemyTypeNumber;
}

void EnemyFactory::ProduceByTime() {
  if (ILevelRun* run = Link<ILevelRun>::Get(); run && run->IsStop()) return;
  if (!enemyList) {
    engine::Debug::LogError("EnemyFactory: 没有敌人容器 enemyList");
    return;
  }
  // The limit is tested once per batch, not per enemy: with a limit of 10 and 9 children, a batch
  // of 4 is still produced whole.
  if (enemyList->childCount() >= enemyMaxNumber) return;
  // Numbers are appended as decimal text, so a drawn 10 or more names two enemies, one per digit.
  std::string batch;
  // The upper bound is left out of the draw, so enemyTypeNumber 3 gives 0, 1 or 2. With nothing
  // unlocked yet, template 0 is used.
  for (int32_t i = 0; i < enemyProdueceNumber; ++i)
    batch += std::to_string(enemyTypeNumber > 0 ? engine::Random::Range(0, enemyTypeNumber) : 0);
  ProduceByString(batch);
  // Grows only after a batch was produced; ticks that returned early leave the size alone. From 2
  // with a maximum of 4 the batches are 2, 3, 4, 4.
  if (enemyProdueceNumber < enemyProdueceMaxNumber) ++enemyProdueceNumber;
}

void EnemyFactory::ProduceByString(const std::string& enemyString) {
  for (char c : enemyString) {
    // Tested inside the loop, so an empty string logs nothing, and the return keeps the error to
    // one per call.
    if (enemyPositions.empty()) {
      engine::Debug::LogError("EnemyFactory: 没有出生点 enemyPositions");
      return;
    }
    if (c < '0' || c > '9') {
      engine::Debug::LogErrorFormat("EnemyFactory: 敌人编号不是数字: '{}'", c);
      continue;
    }
    engine::Transform* point =
        enemyPositions[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(enemyPositions.size())))].get();
    // '0' to '9' become 0 to 9. ProduceEnemy checks the number against the templates itself, and a
    // failure there does not stop the rest of the string.
    ProduceEnemy(point, c - '0');
  }
}

engine::GameObject* EnemyFactory::ProduceEnemy(engine::Transform* position, int32_t enemyType) {
  if (enemyType < 0 || enemyType >= static_cast<int32_t>(enemyPrfabs.size()) || !enemyPrfabs[enemyType]) {
    engine::Debug::LogErrorFormat("EnemyFactory: 没有第 {} 号敌人模板", enemyType);
    return nullptr;
  }
  if (!position) {
    engine::Debug::LogError("EnemyFactory: 出生点已不存在");
    return nullptr;
  }
  // Created as a child of the spawn point, so the template's own offset counts from there. The
  // move to enemyList then keeps the world placement; without it the enemy would not count towards
  // enemyMaxNumber.
  engine::GameObject* g = engine::Instantiate(enemyPrfabs[enemyType], position, false);
  if (!g) return nullptr;
  if (enemyList) g->transform()->SetParent(enemyList.get(), true);
  if (Enemy* e = g->GetComponent<Enemy>()) e->pursuitDistance = 100.0f;
  return g;
}

void EnemyFactory::Reflect(engine::TypeBuilder<EnemyFactory>& t) {
  t.Field("enemyPrfabs", &EnemyFactory::enemyPrfabs)
      .Field("enemyPositions", &EnemyFactory::enemyPositions)
      .Field("enemyProdueceNumber", &EnemyFactory::enemyProdueceNumber)
      .Field("enemyProdueceMaxNumber", &EnemyFactory::enemyProdueceMaxNumber)
      .Field("enemyMaxNumber", &EnemyFactory::enemyMaxNumber)
      .Field("enemyTime", &EnemyFactory::enemyTime)
      .Field("enemyUnlockTime", &EnemyFactory::enemyUnlockTime)
      .Field("enemyTypeNumber", &EnemyFactory::enemyTypeNumber)
      .Field("enemyList", &EnemyFactory::enemyList)
      .Method("ProduceByTime", &EnemyFactory::ProduceByTime)
      .Method("UnlockEnemy", &EnemyFactory::UnlockEnemy)
      .Method("ProduceByString", &EnemyFactory::ProduceByString);
}
