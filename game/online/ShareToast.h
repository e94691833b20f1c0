#pragma once
// The note a share leaves on screen: where the picture went (its path is on the clipboard, its folder
// open), shown for a few seconds with the picture's thumbnail, then faded out.
#include <string>

#include "common/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class ShareToast : public common::Singleton<ShareToast> {
 public:
  /// Shows `title` and `detail`, with the picture at `picture` as the thumbnail when it loads.
  void Show(const std::string& title, const std::string& detail, const std::string& picture);
  /// Hides the note.
  void Hide();
  static void Reflect(engine::TypeBuilder<ShareToast>& t);

  // ---- designer fields ----
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::ui::Text> titleText;
  engine::Ref<engine::ui::Text> detailText;
  engine::Ref<engine::ui::Image> thumbnail;
  float showSeconds = 4;
};
