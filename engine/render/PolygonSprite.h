#pragma once
// A convex piece of a sprite: a polygon in local units, each corner showing a point of the sprite's
// picture (uv from its top-left, 0..1). Sprite fracture makes these as fragments.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine {

class PolygonSprite : public Renderable {
 public:
  void Draw(RenderContext& ctx) override;

  static void Reflect(TypeBuilder<PolygonSprite>& t);

  SpriteRef sprite;
  Color color = Color::white();
  std::vector<Vector2> points;  // local units, counter-clockwise
  std::vector<Vector2> uvs;     // one per point
};

}  // namespace engine
