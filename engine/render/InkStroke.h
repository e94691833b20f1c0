#pragma once
// A wall drawn as one stroke of the brush: `points` is the stroke's outline in local units (a convex
// polygon, counter-clockwise; for a straight stroke along local x, the corners right-start, right-end,
// left-end, left-start, so a mitred end is simply a slanted pair), the same outline its collider has.
// It is drawn as a wet wash filling the outline, dry-brush bristles along it (the brush texture repeating
// every `repeat` units along local x), ink pooled where the brush paused at each end, and a soft wash
// shadow cast `shadow` local units toward the floor. With a transparent `color` only the shadow is drawn,
// so a second stroke on a lower sorting layer can lay the shadow under the figures.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

namespace engine {

class InkStroke : public Renderable {
 public:
  void Draw(RenderContext& ctx) override;
  bool Bakeable() const override { return true; }
  uint64_t LookDigest() const override;

  static void Reflect(TypeBuilder<InkStroke>& t);

  std::vector<Vector2> points;  // local units, counter-clockwise, convex
  Color color{0x1B / 255.0f, 0x1B / 255.0f, 0x1B / 255.0f, 1.0f};
  /// Opacity of the wet wash under the bristles (the outline always reads as solid ink at this).
  float wash = 0.4f;
  /// Opacity of the dry-brush bristles over it.
  float bristles = 0.8f;
  /// Length along local x of one repeat of the brush texture.
  float repeat = 2.6f;
  /// Radius of the ink pooled at each end (local units); 0 leaves the ends as dry as the middle.
  float pool = 0.42f;
  /// Where the shadow falls (local units) and its colour at the stroke's edge; it fades to nothing.
  Vector2 shadow{0, 0};
  Color shadowColor{0x3A / 255.0f, 0x3A / 255.0f, 0x3A / 255.0f, 0.28f};
};

}  // namespace engine
