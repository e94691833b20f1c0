#pragma once
// A picture with a pivot and a size in world units. Sprites come from SVG files under content/art/
// ("art/x.svg" is the whole file, "art/sheet.svg#name" a named part of a sheet) rasterised at a density
// that suits the window, and cached; PNG files work too, at their own resolution. A sheet read while a
// window is open (a scene loading) is rasterised ahead on worker threads; its first draw takes that raster,
// or makes it there and then when no worker has started it.
//
// SVG conventions (attributes on the root <svg>): width/height in px; data-ppu="100" (SVG px per world
// unit, default 100); data-pivot="0.5 0.5" (fraction of the size from the bottom-left); data-border="l b r t"
// (px kept unstretched in the sliced draw mode). A sheet names its parts with invisible elements:
// <rect data-sprite="name" x=".." y=".." width=".." height=".." data-pivot=".." fill="none"/>.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite {
 public:
  /// The sprite at a content path (cached). Null with `error` set when the file or the part is missing.
  static std::shared_ptr<Sprite> Load(const std::string& contentPath, std::string* error = nullptr);
  /// A sprite over pixels made at run time (a screenshot, a generated brush); `rect` in texture pixels, y down.
  static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit);
  /// Drops every cached file and raster (tests; content reloads).
  static void ClearCache();
  /// Screen pixels per world unit the rasters are made for; the renderer sets it from the window height.
  static void SetDensity(int texelsPerUnit);
  static int density();
  /// The density for a screen `height` pixels high: about its pixels per world unit at the usual camera
  /// size (5), in steps of 16 so that small resizes do not remake every picture.
  static int DensityForScreenHeight(int height);
  /// Whether sheets read while a headless window is open are rasterised ahead too (off by default: a
  /// headless run draws only the frames it writes out, so rasters made ahead would only be held).
  static void SetRasteriseAheadWhenHeadless(bool ahead);

  /// Content path ("" for a run-time sprite).
  const std::string& path() const { return path_; }
  /// Size in world units.
  Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  /// Pivot as a fraction of the size, from the bottom-left.
  Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// Unstretched borders for the sliced draw mode, in source pixels: left, bottom, right, top.
  Vector4 border() const { return border_; }
  /// The sprite's rectangle in source pixels (SVG user units), y down.
  Rect rect() const { return rect_; }

  /// The texture for drawing and the sprite's rectangle in it (texture pixels, y down). Rasterises on first
  /// use at the current density; null without an open window.
  const Texture* texture(Rect* textureRect = nullptr) const;
  /// Opacity samples of the sprite (rows top first), at most `maxSide` on the longer side; false when the
  /// pixels cannot be read.
  bool ReadAlpha(std::vector<uint8_t>& alpha, int& width, int& height, int maxSide = 96) const;

  struct Sheet;

 private:
  std::string path_;
  std::shared_ptr<Sheet> sheet_;  // null for run-time sprites
  TexturePtr runtimeTexture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_{};
};

using SpriteRef = std::shared_ptr<Sprite>;

/// A sprite field: a content path, "art/x.svg" or "art/sheet.svg#name"; null or "" for none.
template <>
struct FieldCodec<SpriteRef> {
  static void Read(const Json& j, SpriteRef& v, ReadContext& c);
  static Json Write(const SpriteRef& v, const WriteContext&) { return v && !v->path().empty() ? Json(v->path()) : Json(nullptr); }
};

}  // namespace engine
