#pragma once
// The start screen's leaderboard panel: opened by its control, which also reloads the boards through
// LeaderRankUIManager's ReadDataAll; closed by its back button.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class GameObject;
}

class LeaderBoardPanel : public engine::Component {
 public:
  /// Shows the panel.
  void Open();
  /// Hides the panel.
  void Close();
  static void Reflect(engine::TypeBuilder<LeaderBoardPanel>& t);

  // ---- designer fields ----
  engine::Ref<engine::GameObject> panel;
};
