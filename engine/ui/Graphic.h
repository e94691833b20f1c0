#pragma once
// Base of everything a canvas draws. A graphic builds its mesh (OnPopulateMesh, then the mesh modifiers
// on its object) when something about it changed, and the canvas draws the last mesh every frame, in
// hierarchy order: a later sibling and a child draw over earlier ones.
//
// Two colours: `color` is the graphic's own (baked into its vertices; changing it rebuilds the mesh);
// the tint is a multiplier applied when drawing, which the buttons' colour states fade.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/VertexHelper.h"

struct SDL_Texture;

namespace engine::ui {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Graphic();
  ~Graphic() override;

  Color color() const { return color_; }
  void set_color(Color c);
  /// Whether the pointer can hit this graphic (hit graphics take presses from the game below).
  bool raycastTarget() const { return raycastTarget_; }
  void set_raycastTarget(bool v) { raycastTarget_ = v; }

  /// The element's RectTransform (null when the object has a plain Transform; then nothing is drawn).
  RectTransform* rectTransform() const;
  /// The nearest canvas above (or on) the object, null outside any canvas.
  Canvas* canvas() const;

  /// Asks for the mesh to be built again before it is next drawn or read.
  void SetVerticesDirty();
  void SetAllDirty() { SetVerticesDirty(); }
  bool verticesDirty() const { return dirty_; }
  /// Builds the mesh now if it is dirty or the rectangle changed. The canvas calls it each frame.
  void Rebuild();
  /// The mesh as last built: vertices in the graphic's local space and triangles over them.
  const VertexHelper& mesh() const { return mesh_; }
  /// Times the mesh was built.
  int rebuildCount() const { return rebuildCount_; }

  /// Fades the tint to `target` over `duration` seconds (unscaled when `ignoreTimeScale`); without
  /// `useAlpha` the tint keeps its alpha.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  /// Fades only the tint's alpha.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  /// The draw-time tint (white when nothing faded it).
  Color tint() const { return tint_; }
  /// Advances a running tint fade (the canvas calls it once a frame).
  void UpdateTint(float scaledDelta, float unscaledDelta);

  /// Whether a screen point (pixels, y down) is on the graphic: inside its rectangle by default.
  virtual bool Raycast(Vector2 screenPoint) const;
  /// The texture that vertices with `page` sample, and the part of it (0..1, y down) that the vertices'
  /// texture coordinates span. Null draws vertex colours only.
  virtual SDL_Texture* PageTexture(int page, Rect& uvRect);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  /// Fills `vh` with the graphic's own mesh. The base makes one quad over the rectangle in `color`.
  virtual void OnPopulateMesh(VertexHelper& vh);
  /// Whether the mesh depends on the canvas's scale (texts raster their glyphs for it).
  virtual bool DependsOnScale() const { return false; }
  /// Whether the mesh is stale for a reason of the graphic's own (besides its rectangle and the scale).
  virtual bool StaleOnItsOwn() const { return false; }

  Color color_ = Color::white();
  bool raycastTarget_ = true;

 private:
  VertexHelper mesh_;
  bool dirty_ = true;
  Rect builtRect_{};
  float builtScale_ = 0;
  int rebuildCount_ = 0;

  Color tint_ = Color::white();
  Color tintFrom_ = Color::white(), tintTo_ = Color::white();
  float tintDuration_ = 0, tintElapsed_ = 0;
  bool tintUnscaled_ = true, tintFading_ = false;
};

}  // namespace engine::ui
