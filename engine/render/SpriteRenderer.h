#pragma once
// Draws a sprite at its object's transform, tinted by `color`. In the sliced and tiled modes the sprite
// is drawn at `size` (world units): sliced keeps the borders and stretches the middle, tiled repeats the
// whole picture from the bottom-left.
#include "engine/core/Math.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

class SpriteRenderer : public Renderable {
 public:
  void Draw(RenderContext& ctx) override;
  bool Bakeable() const override { return true; }
  uint64_t LookDigest() const override;
  /// The drawn rectangle in local units (before the transform): bottom-left x, y, width, height.
  Rect localBounds() const;

  static void Reflect(TypeBuilder<SpriteRenderer>& t);

  SpriteRef sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  /// Drawn size in world units for the sliced and tiled modes.
  Vector2 size{1, 1};
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::SpriteDrawMode, Simple, Sliced, Tiled)
