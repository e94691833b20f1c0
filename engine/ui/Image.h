#pragma once
// A sprite (or a plain colour without one) drawn over the element's rectangle. Simple stretches it;
// Sliced keeps the sprite's borders unstretched; Filled shows only `fillAmount` of it: from the left or
// right (Horizontal), bottom or top (Vertical), or as a sweep around the centre (Radial360, starting at
// `fillOrigin` and turning clockwise unless `fillClockwise` is false).
//
// In scene data the kind is the field "imageType" ("Simple", "Sliced", "Filled"): "type" names the
// component there.
//
// fillOrigin numbers: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom,
// 1 right, 2 top, 3 left. The default, 2, starts a radial fill at the top (and reads as left/bottom
// for the straight fills).
#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  SpriteRef sprite() const { return sprite_; }
  void set_sprite(SpriteRef s);
  Type type() const { return type_; }
  void set_type(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void set_fillMethod(FillMethod m);
  int fillOrigin() const { return fillOrigin_; }
  void set_fillOrigin(int o);
  /// 0..1 (clamped).
  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float f);
  bool fillClockwise() const { return fillClockwise_; }
  void set_fillClockwise(bool b);
  /// Sliced: whether the middle part is drawn.
  bool fillCenter() const { return fillCenter_; }
  void set_fillCenter(bool b);
  /// Simple and Filled: keep the sprite's proportions inside the rectangle.
  bool preserveAspect() const { return preserveAspect_; }
  void set_preserveAspect(bool b);
  /// Sizes the rectangle to the sprite's own size (its SVG pixels at 100 per unit are canvas units).
  void SetNativeSize();

  SDL_Texture* PageTexture(int page, Rect& uvRect) override;

  static void Reflect(TypeBuilder<Image>& t);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  Rect DrawRect() const;
  void PopulateSimple(VertexHelper& vh, Rect r);
  void PopulateSliced(VertexHelper& vh, Rect r);
  void PopulateFilled(VertexHelper& vh, Rect r);

  SpriteRef sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 2;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Image::Type, Simple, Sliced, Filled)
ENGINE_ENUM_NAMES(engine::ui::Image::FillMethod, Horizontal, Vertical, Radial360)
