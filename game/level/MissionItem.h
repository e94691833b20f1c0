#pragma once
// One goal shown in the UI (the endless HUD, a completion pop-up, the start screen's goal list):
// an icon for open or completed, the title, the description and the reward. A completed goal
// shown with isAnimePlay stretches briefly to catch the eye. Every UI reference may be missing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class MissionItem : public engine::Component {
 public:
  /// Shows what the item holds (SetItem).
  void SetMissonItem();
  /// Holds completed-or-open, title and description (the reward keeps its value) and shows them.
  void SetMissonItem(bool b, const std::string& _Title, const std::string& _summary);
  /// Holds completed-or-open, title, description and reward and shows them.
  void SetMissonItem(bool b, const std::string& _Title, const std::string& _summary, int _Reawrd);
  /// Icon, title, description and reward from the held values; a completed item with isAnimePlay
  /// stretches to x = 1.5 and back over 0.2 s (scaled).
  void SetItem();

  void Start() override;
  static void Reflect(engine::TypeBuilder<MissionItem>& t);

  /// Seconds of each half of the completion stretch.
  static constexpr float kStretchSeconds = 0.1f;

  // ---- designer fields, in declaration order ----
  /// Play the completion stretch.
  bool isAnimePlay = true;
  bool isFinish = false;
  /// [0] the open icon, [1] the completed icon.
  std::vector<engine::SpriteRef> isFinishImage;
  std::string item_Title;
  std::string item_summary;
  int item_reward = 0;
  engine::Ref<engine::ui::Image> Icon;
  engine::Ref<engine::ui::Text> Title;
  engine::Ref<engine::ui::Text> Summary;
  engine::Ref<engine::ui::Text> Reward;
};
