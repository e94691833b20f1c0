#pragma once
// Sizes its element to what its content needs: the layout group on the same object (its children plus
// padding), or else the text on it. Runs before the layout groups each frame, innermost first, so a list
// of fitted items is placed with their fitted sizes.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };

  /// Applies the fit now.
  void Fit();

  static void Reflect(TypeBuilder<ContentSizeFitter>& t);

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::ContentSizeFitter::FitMode, Unconstrained, PreferredSize)
