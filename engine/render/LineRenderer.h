#pragma once
// A polyline drawn as a strip of triangles, `widthMultiplier` x `widthCurve` wide (the curve is read over
// the line's length 0..1), coloured from `startColor` to `endColor`, with a material. The "Ink" material
// repeats its brush `_tilling`.x times along the line and dissolves it by `_disappear`.
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"

namespace engine {

class LineRenderer : public Renderable {
 public:
  LineRenderer();
  void Draw(RenderContext& ctx) override;

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Grows (with zero points) or shrinks the point list.
  void set_positionCount(int n);
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { positions = points; }
  /// Width at the start and end: sets `widthCurve` to a straight line between them (multiplier 1).
  void SetWidths(float startWidth, float endWidth);
  /// Length of the polyline in its own space.
  float length() const;

  static void Reflect(TypeBuilder<LineRenderer>& t);

  std::vector<Vector3> positions;
  float widthMultiplier = 0.1f;
  AnimationCurve widthCurve;
  Color startColor = Color::white();
  Color endColor = Color::white();
  /// Points are world positions; otherwise they are local to the object's transform.
  bool useWorldSpace = true;
  /// Joins the last point back to the first.
  bool loop = false;
  MaterialRef material;
};

}  // namespace engine
