#pragma once
// One row of the leaderboard screen: rank, name (set vertically) and value.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {
class Text;
}

class LeaderRankItem : public engine::Component {
 public:
  /// Writes the fields into the row's texts (each if set) and lays the name out vertically again.
  void ReadData();
  static void Reflect(engine::TypeBuilder<LeaderRankItem>& t);

  // ---- designer fields, in declaration order ----
  int item_Index = 0;
  engine::Ref<engine::ui::Text> textUI_index;
  std::string user_name;
  engine::Ref<engine::ui::Text> textUI_name;
  int user_killNumble = 0;
  engine::Ref<engine::ui::Text> textUI_killNumble;
};
