#pragma once
// The start screen's achievements page: every goal of the catalogue in its order, each with its state —
// reached at the service (with the day it first heard of it), met in this save but not yet at the
// service (it goes with the next report), or open — and the count reached.
#include <map>
#include <string>
#include <vector>

#include "common/Singleton.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

class AchievementPanel : public common::Singleton<AchievementPanel> {
 public:
  enum class State { Open = 0, Pending = 1, Reached = 2 };

  /// Shows the panel and fills it: at once from the save, then again with the service's answer.
  void Open();
  /// Hides the panel.
  void Close();
  /// Asks the service for the user's achievements and fills the list with them (when the panel shows).
  engine::Task Refresh();
  /// Fills the list from the save and `reached` (id -> the service's first time, ms since the epoch).
  void Fill(const std::map<std::string, int64_t>& reached, bool fromService);

  /// The state of each listed goal, in catalogue order (what the rows show).
  const std::vector<State>& states() const { return states_; }
  /// "YYYY-MM-DD" of `ms` on the device's local calendar.
  static std::string LocalDay(int64_t ms);

  static void Reflect(engine::TypeBuilder<AchievementPanel>& t);

  // ---- designer fields ----
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Transform> list;
  engine::TemplateRef itemPrefab;           // children Seal (Image), Title, Desc, State (Text)
  engine::Ref<engine::ui::Text> countText;  // "reached / all"
  engine::Ref<engine::ui::Text> syncText;   // where the states come from
  std::vector<engine::SpriteRef> stateSeals;  // open, met but not yet at the service, reached

 private:
  std::vector<State> states_;
};
