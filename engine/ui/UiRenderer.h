#pragma once
// Draws the canvases over the world, once a frame in the render step: each root canvas in order, its
// graphics in hierarchy order, clipped by the rectangle masks above them.
namespace engine::ui {

class UiRenderer {
 public:
  /// Lays out, rebuilds what changed and draws every canvas into the window's renderer (nothing
  /// without a window). Leaves the renderer's clip rectangle off.
  static void DrawAll();
  /// SDL geometry calls of the last DrawAll.
  static int lastDrawCalls();
};

}  // namespace engine::ui
