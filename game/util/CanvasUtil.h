#pragma once
// The scene's main UI canvas.
#include "engine/ui/Canvas.h"

namespace quorvel::scripts::util {

class CanvasUtil {
 public:
  /// The canvas of the object tagged "MainCanvas", cached after the first lookup and looked up again
  /// once the cached one is destroyed; null when the scene has none.
  static engine::ui::Canvas* GetMainCanvas();
};

}  // namespace quorvel::scripts::util
