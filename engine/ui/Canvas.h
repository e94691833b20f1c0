#pragma once
// A screen-space canvas: the root of a UI tree, drawn over the world (after every world sorting layer and
// order, the screen effects included), so no prop, wall or figure ever covers a panel or the HUD. Its rectangle is the window, in
// canvas units: the reference resolution (1920 x 1080 by default) scaled to the window as `scaleMode`
// says. Anchors keep edge-pinned parts at the edges in either mode.
//  - "MatchWidthOrHeight" (the default, for data that names no mode): `matchWidthOrHeight` 1 matches the
//    window's height, 0 its width, values between blend the two on a log scale. Matching the height, a
//    wider window than 16:9 gets a wider canvas, but an upright one (a phone turned) clips a landscape
//    layout at its sides.
//  - "ShorterSide": the window's shorter side matches the reference's shorter side, whichever way the
//    window is turned (`matchWidthOrHeight` is not used). With the default reference the canvas is at
//    least 1080 units both ways: 1920 x 1080 at 16:9, 2340 x 1080 at 19.5:9, 1440 x 1080 at 4:3,
//    1080 x 1920 upright. A centred panel within 1080 x 1080 units then fits every screen. The game's
//    canvases use it: `{"type": "Canvas", "scaleMode": "ShorterSide"}`.
//
// The canvas's world is screen pixels with y up (x right from the left edge, y up from the bottom), so
// Transform::position() of any element under it reads in pixels. Canvases draw in `sortingOrder`
// (then creation order); a canvas below another canvas draws as part of its root canvas.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class RectTransform;

class Canvas : public Component {
 public:
  /// How the reference resolution is scaled to the window (see above).
  enum class ScaleMode { MatchWidthOrHeight, ShorterSide };

  /// The canvas of the object tagged "MainCanvas" (null when there is none).
  static Canvas* Main();
  /// Enabled root canvases on active objects, in drawing order.
  static std::vector<Canvas*> RootCanvases();
  /// Lays out and rebuilds every canvas now (the UI does this itself each frame).
  static void ForceUpdateCanvases();
  /// The drawable size in pixels (the window's, or its configured size without a window).
  static Vector2 ScreenSize();
  /// Screen pixel (y down) to the canvases' world (pixels, y up), and back.
  static Vector3 ScreenToWorld(Vector2 screen);
  static Vector2 WorldToScreen(Vector3 world);

  /// Screen pixels per canvas unit for the current window.
  float scaleFactor() const;
  RectTransform* rectTransform() const;
  /// True when no canvas sits above this one.
  bool isRootCanvas() const;
  /// The outermost canvas above (or this one): the one that sizes, lays out and draws the tree.
  Canvas* rootCanvas() const;

  /// Sizes the canvas to the window and lays its tree out (content fitters, layout groups, anchors).
  void UpdateLayout();
  /// Advances tint fades and rebuilds the meshes of changed graphics.
  void UpdateGraphics(float scaledDelta, float unscaledDelta);

  void OnEnable() override;
  void OnDisable() override;
  ~Canvas() override;

  static void Reflect(TypeBuilder<Canvas>& t);

  Vector2 referenceResolution{1920.0f, 1080.0f};
  ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 1.0f;
  int sortingOrder = 0;

 private:
  bool warnedTransform_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Canvas::ScaleMode, MatchWidthOrHeight, ShorterSide)
