#pragma once
// A UI element's placement for a screen taller than it is wide (a phone held upright): the anchors, pivot,
// size and anchored position it takes there instead of the ones its scene data gives for a wide screen.
// Each value left out of the data keeps the element's own. The root canvas applies it in its layout pass
// whenever the screen's shape turns (so also after a resize), and gives the element back its wide
// placement, as it stood when the screen turned upright, when the screen turns wide again.
#include <limits>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class RectTransform;

class PortraitLayout : public Component {
 public:
  ~PortraitLayout() override;
  /// Puts the element in its upright or its wide placement; nothing when it already stands so.
  void Apply(bool portrait);
  /// Whether the upright placement is the one applied now.
  bool portraitApplied() const { return applied_ == 1; }
  /// How many elements stand in their upright placement now: on a wide screen with none, the
  /// canvases' layout has nothing to give back and does not look for them.
  static int uprightCount();
  /// True when the screen of `width` x `height` pixels counts as upright.
  static bool IsPortrait(float width, float height) { return height > width; }

  static void Reflect(TypeBuilder<PortraitLayout>& t);

  static constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();
  // The upright values; a value not given (kKeep) keeps the element's own.
  Vector2 anchorMin{kKeep, kKeep};
  Vector2 anchorMax{kKeep, kKeep};
  Vector2 pivot{kKeep, kKeep};
  Vector2 sizeDelta{kKeep, kKeep};
  Vector2 anchoredPosition{kKeep, kKeep};

 private:
  struct Placement {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  };
  void SetApplied(int applied);
  int applied_ = 0;  // 0 the scene's own (wide), 1 upright
  std::optional<Placement> wide_;
};

}  // namespace engine::ui
