/*
 * Bends a text's mesh after its normal layout. OnPopulateMesh takes the flat mesh from
 * PopulateUnbent, which a subclass may replace, then moves each vertex and records the values
 * used. Update compares those with the current fields and asks for a rebuild when they differ.
 */
#include "menus/CurvedText.h"

#include <cmath>
#include <vector>

#include "engine/core/Math.h"

using namespace engine;
using namespace engine::ui;

namespace common::ui {

CurvedText::CurvedText() = default;

CurvedText::CurvedText(float defaultRadius, float defaultFactorDown)
    : radius(defaultRadius), factorDown(defaultFactorDown) {}

float CurvedText::circumference() {
  if (radius != _radius || scaleFactor != _scaleFactor) {
    _radius = radius;
    _scaleFactor = scaleFactor;
    _circumference = radius * 6.2831855f * scaleFactor;
  }
  return _circumference;
}

void CurvedText::KeepPositive() {
  if (radius <= 0) radius = 0.001f;
  if (scaleFactor <= 0) scaleFactor = 0.001f;
}

void CurvedText::Update() {
  KeepPositive();
  if (radius != bentRadius_ || scaleFactor != bentScale_ || factorDown != bentFactorDown_) SetVerticesDirty();
}

void CurvedText::PopulateUnbent(VertexHelper& vh) { Text::OnPopulateMesh(vh); }

void CurvedText::OnPopulateMesh(VertexHelper& vh) {
  PopulateUnbent(vh);
  // A mesh built before the first frame's guard must not divide by a circle of no length.
  KeepPositive();
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  const float c = circumference();
  const float d = factorDown * radius * scaleFactor;
  for (UIVertex& v : stream) {
    const float x = v.position.x, y = v.position.y;
    // The share of the circumference that x covers becomes the angle. With radius 0.5, scale 100
    // and factorDown 1, c is about 314.16 and d is 50, so a vertex at (50, 0) turns by 1 radian
    // and lands near (42.1, 23.0). At x = 0 the angle is 0 and the vertex stays put.
    const float theta = factorDown * (x / c) * 360.0f * Mathf::Deg2Rad;
    const Vector3 up{-std::sin(theta), std::cos(theta), 0};
    v.position = up * (y - d) + Vector3{0, d, 0};
    v.position.z = 0;
  }
  vh.AddUIVertexTriangleStream(stream);
  // Recorded at every build, whatever caused it, so Update does not ask for another with unchanged
  // values.
  bentRadius_ = radius;
  bentScale_ = scaleFactor;
  bentFactorDown_ = factorDown;
}

void CurvedText::Reflect(TypeBuilder<CurvedText>& t) {
  t.Base<Text>()
      .Field("radius", &CurvedText::radius)
      .Field("wrapAngle", &CurvedText::wrapAngle)
      .Field("scaleFactor", &CurvedText::scaleFactor)
      .Field("factorDown", &CurvedText::factorDown);
}

}  // namespace common::ui
