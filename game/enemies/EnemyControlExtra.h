#pragma once
// The companion of every enemy: at death it drops the body's sprites to the "DiedBody" sorting layer
// and, half a second later, lays the body a little deeper than the ones killed before it, so fresh
// bodies draw over older ones.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

class EnemyControlExtra : public engine::Component {
 public:
  /// Called by the enemy's death sequence: sprites to "DiedBody", the agent off, the level's counts
  /// kept, ChangeLayer scheduled 0.5 s of engine time later.
  void OnDie();
  /// Local z = (startCount - enemyCount) × -0.1, x and y kept.
  void ChangeLayer();

  static void Reflect(engine::TypeBuilder<EnemyControlExtra>& t);

  /// The enemy's body sprites.
  std::vector<engine::Ref<engine::SpriteRenderer>> characterSprites;
  /// The level's enemy count at its start, as it stood at this death.
  int32_t startCount = 0;
  /// Enemies the level still counts, taken at this death (after it was counted).
  int32_t enemyCount = 0;
};
