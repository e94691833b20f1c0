#pragma once
// Brings enemies into a level in timed batches: every `enemyTime` seconds a batch of
// `enemyProdueceNumber` enemies drawn from the first `enemyTypeNumber` templates appears at random
// spawn points. The batch grows by one per batch up to `enemyProdueceMaxNumber`, and every
// `enemyUnlockTime` seconds one more template joins the draw. Both timers run on scaled engine time,
// so bullet time slows production too.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

class EnemyFactory : public engine::Component {
 public:
  /// The timed batch: nothing while the level holds production (isStop) or the container already
  /// holds enemyMaxNumber children or more; otherwise draws and produces a batch, then grows it.
  void ProduceByTime();
  /// The timed unlock: one more template may be drawn, up to the number of templates.
  void UnlockEnemy();
  /// One enemy per character, each from the template named by that decimal digit, at a random spawn
  /// point. Characters that are not digits, or name no template, are logged and skipped.
  void ProduceByString(const std::string& enemyString);
  /// One enemy of template `enemyType` placed relative to `position`, then moved under the container
  /// with its world placement kept; it pursues from anywhere (pursuitDistance 100). Null on failure.
  engine::GameObject* ProduceEnemy(engine::Transform* position, int32_t enemyType);

  /// Takes the level's container and starts both timers (first run 1 s after start).
  void Start() override;

  static void Reflect(engine::TypeBuilder<EnemyFactory>& t);

  // ---- designer fields and state, in declaration order ----
  /// The index of a template is its type digit.
  std::vector<engine::TemplateRef> enemyPrfabs;
  std::vector<engine::Ref<engine::Transform>> enemyPositions;
  /// Enemies per batch; grows by one per produced batch.
  int32_t enemyProdueceNumber = 0;
  /// The batch size stops growing here.
  int32_t enemyProdueceMaxNumber = 0;
  /// Production pauses while the container holds this many direct children or more (dead bodies too).
  int32_t enemyMaxNumber = 0;
  /// Seconds between batches.
  float enemyTime = 0.0f;
  /// Seconds between template unlocks.
  float enemyUnlockTime = 0.0f;
  /// How many templates, from the first, may be drawn; grows.
  int32_t enemyTypeNumber = 0;
  /// The level's enemy container, taken at start from the level run (kept as set without one).
  engine::Ref<engine::Transform> enemyList;
};
