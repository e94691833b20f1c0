#pragma once
// A plain UI text bent along a circle: after the text lays out its glyph quads, every vertex is carried
// onto a circle of radius `radius` x `scaleFactor`, so a length along the baseline becomes the same length
// of arc. `factorDown` sets the bend: 1 puts the circle's centre above the text (the ends of the line bend
// up), -1 below it (the ends bend down, an arch over something round), 0 squeezes every vertex onto the
// vertical axis. The bent mesh is a stream of triangles (six vertices a character). The values are scene
// data; changing them at run time bends the text again on the next frame.
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace common::ui {

class CurvedText : public engine::ui::Text {
 public:
  CurvedText();

  /// Length of the bending circle, radius x 2 pi x scaleFactor, computed again only when they changed.
  float circumference();
  /// Keeps the radius and the scale positive (0.001 for 0 or less); rebends after a change of the values.
  void Update() override;

  static void Reflect(engine::TypeBuilder<CurvedText>& t);

  // ---- designer fields and state, in declaration order ----
  /// Circle radius before scaling.
  float radius = 0.5f;
  /// Kept with the other values; the bend does not read it.
  float wrapAngle = 360;
  /// Multiplies the radius.
  float scaleFactor = 100;
  /// Bend direction and strength.
  float factorDown = 0;
  /// The circumference and the values it was computed from (-1 until first computed).
  float _radius = -1, _scaleFactor = -1, _circumference = -1;

 protected:
  CurvedText(float defaultRadius, float defaultFactorDown);
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
  /// The mesh before bending: the text's own glyph quads.
  virtual void PopulateUnbent(engine::ui::VertexHelper& vh);

 private:
  void KeepPositive();
  float bentRadius_ = -1, bentScale_ = -1, bentFactorDown_ = 0;
};

}  // namespace common::ui
