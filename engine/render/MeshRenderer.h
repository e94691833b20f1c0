#pragma once
// Draws the face of a solid that the camera sees: a rectangle of `size` local units centred on its
// object (turned and scaled by the transform), filled with the material's colour times `color`, or with
// the material's main texture stretched over it. Swapping `material` (say, for a see-through one) changes
// how it looks at once.
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"

namespace engine {

class MeshRenderer : public Renderable {
 public:
  void Draw(RenderContext& ctx) override;

  static void Reflect(TypeBuilder<MeshRenderer>& t);

  /// The material drawn with; nothing is drawn without one.
  MaterialRef material;
  Color color = Color::white();
  Vector2 size{1, 1};
};

}  // namespace engine
