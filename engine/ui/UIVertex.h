#pragma once
// One vertex of a UI mesh, in the graphic's local space (canvas units, y up, origin at the pivot).
#include "engine/core/Math.h"

namespace engine::ui {

struct UIVertex {
  Vector3 position;
  Color color = Color::white();
  /// Texture coordinates, 0..1 over the texture the vertex samples.
  Vector2 uv0;
  /// Free for effects; copied with the vertex.
  Vector2 uv1;
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};
  /// Which of its graphic's textures the vertex samples (a text's atlas pages); copied with the vertex,
  /// so a modifier that rebuilds the list keeps every glyph on its own page.
  int page = 0;

  static UIVertex simpleVert() { return UIVertex{}; }
};

}  // namespace engine::ui
