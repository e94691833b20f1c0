/*
 * Asks the engine for the canvas only while the cached handle reads null, so a failed lookup is
 * retried on the next call.
 */
#include "util/CanvasUtil.h"

#include "engine/core/Object.h"

namespace quorvel::scripts::util {

engine::ui::Canvas* CanvasUtil::GetMainCanvas() {
  static engine::Ref<engine::ui::Canvas> cached;
  if (engine::ui::Canvas* c = cached.get()) return c;
  cached = engine::ui::Canvas::Main();
  return cached.get();
}

}  // namespace quorvel::scripts::util
