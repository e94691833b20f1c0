#pragma once
// The aim line: draws `points` with the ink material and dissolves it when the gathering ends.
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"

namespace engine {
class LineRenderer;
}  // namespace engine

class SetPosition : public engine::Component {
 public:
  /// Redraws the line from `points` and advances the fade on unscaled time.
  void Update() override;

  static void Reflect(engine::TypeBuilder<SetPosition>& t);

  engine::Ref<engine::LineRenderer> LineRrenderer;
  /// The planner's latest path (world, z 0).
  std::vector<engine::Vector2> points;
  engine::MaterialRef ink;
  /// Dissolve amount over the fade's progress 0..1.
  engine::AnimationCurve AnimationCurve;
  float disappearTime = 1.0f;
  bool ifDisappear = false;
  float lengthSum = 0.0f;
  float disappear = 0.0f;
  float disappearAmount = 0.0f;
};
