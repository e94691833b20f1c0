#include "combat/SetPosition.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

using engine::Vector2;
using engine::Vector3;

void SetPosition::Update() {
  engine::LineRenderer* line = LineRrenderer.get();
  if (!line) throw std::runtime_error("SetPosition 需要 LineRrenderer 引用");

  line->set_positionCount(static_cast<int>(points.size()));
  lengthSum = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    line->SetPosition(static_cast<int>(i), Vector3(points[i].x, points[i].y, 0.0f));
    if (i > 0) lengthSum += Vector2::Distance(points[i - 1], points[i]);
  }
  line->material = ink;
  if (ink) {
    // The brush texture repeats once per world unit, so a long line is not stretched.
    ink->SetVector("_tilling", engine::Vector4{lengthSum, 1.0f, 0.0f, 0.0f});
    ink->SetFloat("_disappear", disappear);
  }

  if (ifDisappear) {
    // The fade counts real time: bullet time must not hold the old aim line on screen.
    disappearAmount += engine::Time::unscaledDeltaTime / disappearTime;
    disappear = AnimationCurve.Evaluate(disappearAmount);
  } else {
    disappearAmount = 0.0f;
  }
}

void SetPosition::Reflect(engine::TypeBuilder<SetPosition>& t) {
  t.Field("LineRrenderer", &SetPosition::LineRrenderer)
      .Field("points", &SetPosition::points)
      .Field("ink", &SetPosition::ink)
      .Field("AnimationCurve", &SetPosition::AnimationCurve)
      .Field("disappearTime", &SetPosition::disappearTime)
      .Field("ifDisappear", &SetPosition::ifDisappear)
      .Field("lengthSum", &SetPosition::lengthSum)
      .Field("disappear", &SetPosition::disappear)
      .Field("disappearAmount", &SetPosition::disappearAmount);
}
