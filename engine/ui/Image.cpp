/*
 * Builds the mesh for a sprite or plain colour in one of three ways: one quad, a nine-part grid
 * with fixed borders, or a partial fill. The setters only store a value and mark the mesh dirty;
 * OnPopulateMesh later picks the builder by type_. Texture coordinates in the mesh run 0..1 over
 * the sprite, and PageTexture tells which part of the real texture that span covers, so the
 * builders need not know where the sprite lies in it.
 */
#include "engine/ui/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Image::set_sprite(SpriteRef s) {
  // Setting the same value again costs no rebuild; the other setters check likewise.
  if (s == sprite_) return;
  sprite_ = std::move(s);
  SetVerticesDirty();
}
void Image::set_type(Type t) {
  if (t == type_) return;
  type_ = t;
  SetVerticesDirty();
}
void Image::set_fillMethod(FillMethod m) {
  if (m == fillMethod_) return;
  fillMethod_ = m;
  SetVerticesDirty();
}
void Image::set_fillOrigin(int o) {
  if (o == fillOrigin_) return;
  fillOrigin_ = o;
  SetVerticesDirty();
}
void Image::set_fillAmount(float f) {
  // Clamped before comparing, so setting 1.5 on a full image changes nothing.
  f = Mathf::Clamp01(f);
  if (f == fillAmount_) return;
  fillAmount_ = f;
  SetVerticesDirty();
}
void Image::set_fillClockwise(bool b) {
  if (b == fillClockwise_) return;
  fillClockwise_ = b;
  SetVerticesDirty();
}
void Image::set_fillCenter(bool b) {
  if (b == fillCenter_) return;
  fillCenter_ = b;
  SetVerticesDirty();
}
void Image::set_preserveAspect(bool b) {
  if (b == preserveAspect_) return;
  preserveAspect_ = b;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite_) return;
  // A sprite of 0.64 by 0.32 world units becomes 64 by 32 canvas units.
  Vector2 s = sprite_->size() * 100.0f;
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s.x);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s.y);
}

SDL_Texture* Image::PageTexture(int, Rect& uvRect) {
  // Set before the early returns, so the caller gets a valid span even with a null texture.
  uvRect = {0, 0, 1, 1};
  if (!sprite_) return nullptr;
  Rect tr;
  const Texture* tex = sprite_->texture(&tr);
  if (!tex || !tex->sdl() || tex->width() <= 0 || tex->height() <= 0) return nullptr;
  float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
  // Pixels to fractions: a 32 by 32 part at (64, 0) of a 128 by 64 texture gives (0.5, 0, 0.25,
  // 0.5).
  uvRect = {tr.x / w, tr.y / h, tr.width / w, tr.height / h};
  return tex->sdl();
}

Rect Image::DrawRect() const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  // Sliced is left out because it fills the whole rectangle by stretching its middle.
  if (!preserveAspect_ || !sprite_ || type_ == Type::Sliced) return r;
  Vector2 s = sprite_->size();
  if (s.x <= 0 || s.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float aspect = s.x / s.y;
  Vector2 pivot = rt->pivot();
  // The rectangle is wider than the sprite, so the width shrinks and the pivot splits the spare
  // part: a square sprite in 200 by 100 with pivot 0.5 is 100 wide and moves 50 to the right.
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  if (!rectTransform()) return;
  Rect r = DrawRect();
  switch (type_) {
    case Type::Simple: PopulateSimple(vh, r); break;
    case Type::Sliced: PopulateSliced(vh, r); break;
    case Type::Filled: PopulateFilled(vh, r); break;
  }
}

void Image::PopulateSimple(VertexHelper& vh, Rect r) {
  UIVertex q[4];
  q[0].position = {r.x, r.y, 0};
  q[0].uv0 = {0, 0};
  q[1].position = {r.x, r.y + r.height, 0};
  q[1].uv0 = {0, 1};
  q[2].position = {r.x + r.width, r.y + r.height, 0};
  q[2].uv0 = {1, 1};
  q[3].position = {r.x + r.width, r.y, 0};
  q[3].uv0 = {1, 0};
  for (auto& v : q) v.color = color_;
  vh.AddUIVertexQuad(q);
}

void Image::PopulateSliced(VertexHelper& vh, Rect r) {
  Vector4 b = sprite_ ? sprite_->border() : Vector4{};
  // With no border there is nothing to keep unstretched, so one quad does.
  if (!sprite_ || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
    PopulateSimple(vh, r);
    return;
  }
  Rect src = sprite_->rect();
  // source pixels to canvas units: 100 canvas units per world unit, as SetNativeSize
  float k = 100.0f / std::max(sprite_->pixelsPerUnit(), 1e-3f);
  // Border order is left, bottom, right, top. At 50 pixels per unit k is 2, so a 12-pixel border
  // is drawn 24 canvas units wide.
  float l = b.x * k, bo = b.y * k, rr = b.z * k, t = b.w * k;
  // Borders too wide for the rectangle shrink in proportion until they meet: 30 and 10 in a width
  // of 20 become 15 and 5.
  if (l + rr > r.width && l + rr > 0) {
    float f = r.width / (l + rr);
    l *= f;
    rr *= f;
  }
  if (bo + t > r.height && bo + t > 0) {
    float f = r.height / (bo + t);
    bo *= f;
    t *= f;
  }
  float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  float ys[4] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
  // Taken from the source pixels, not the shrunken l and rr, so a squeezed border still shows its
  // whole strip of the sprite.
  float us[4] = {0, b.x / src.width, 1 - b.z / src.width, 1};
  float vs[4] = {0, b.y / src.height, 1 - b.w / src.height, 1};
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      if (ix == 1 && iy == 1 && !fillCenter_) continue;
      // Skips parts with no area, such as a side without a border or a middle closed up by the
      // borders.
      if (xs[ix + 1] - xs[ix] <= 0 || ys[iy + 1] - ys[iy] <= 0) continue;
      UIVertex q[4];
      q[0].position = {xs[ix], ys[iy], 0};
      q[0].uv0 = {us[ix], vs[iy]};
      q[1].position = {xs[ix], ys[iy + 1], 0};
      q[1].uv0 = {us[ix], vs[iy + 1]};
      q[2].position = {xs[ix + 1], ys[iy + 1], 0};
      q[2].uv0 = {us[ix + 1], vs[iy + 1]};
      q[3].position = {xs[ix + 1], ys[iy], 0};
      q[3].uv0 = {us[ix + 1], vs[iy]};
      for (auto& v : q) v.color = color_;
      vh.AddUIVertexQuad(q);
    }
}

void Image::PopulateFilled(VertexHelper& vh, Rect r) {
  // A zero fill leaves the mesh empty, and the size checks protect the divisions in vert.
  if (fillAmount_ <= 0 || r.width <= 0 || r.height <= 0) return;
  // Texture coordinates follow the position in the full rectangle, so a partial fill cuts the
  // sprite off instead of squeezing it.
  auto vert = [&](float x, float y) {
    UIVertex v;
    v.position = {x, y, 0};
    v.uv0 = {(x - r.x) / r.width, (y - r.y) / r.height};
    v.color = color_;
    return v;
  };
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Rect f = r;
    if (fillMethod_ == FillMethod::Horizontal) {
      f.width = r.width * fillAmount_;
      // Any origin but 1 fills from the left, or from the bottom below. A quarter of 200 from the
      // right is 50 wide and starts at r.x + 150.
      if (fillOrigin_ == 1) f.x = r.x + r.width - f.width;
    } else {
      f.height = r.height * fillAmount_;
      if (fillOrigin_ == 1) f.y = r.y + r.height - f.height;
    }
    UIVertex q[4] = {vert(f.x, f.y), vert(f.x, f.y + f.height), vert(f.x + f.width, f.y + f.height),
                     vert(f.x + f.width, f.y)};
    vh.AddUIVertexQuad(q);
    return;
  }
  // Radial360: a fan from the centre to the rectangle's edge, with a point at every corner it passes
  const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  static const float originAngle[4] = {180, 90, 0, 270};  // bottom, right, top, left; clockwise from up
  // The double remainder keeps the index in 0..3 for negative origins too: -1 becomes 3.
  float start = originAngle[((fillOrigin_ % 4) + 4) % 4];
  float dir = fillClockwise_ ? 1.0f : -1.0f;
  float sweep = fillAmount_ * 360.0f;
  // Casts a ray from the centre, with phi clockwise from up (hence sine for x), and stops at the
  // nearer side. The 1e-6 tests skip sides the ray runs parallel to; sine and cosine are never
  // both that small, so t gets a real value.
  auto edge = [&](float phi) {
    float a = phi * Mathf::Deg2Rad;
    float dx = std::sin(a), dy = std::cos(a);
    float t = 1e30f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
    return vert(cx + dx * t, cy + dy * t);
  };
  // Angle from up to the top right corner, 45 for a square; the other three follow by symmetry.
  float corner = std::atan2(hw, hh) * Mathf::Rad2Deg;
  std::vector<float> steps{0.0f};
  for (float c : {corner, 180 - corner, 180 + corner, 360 - corner}) {
    // How far the sweep turns before reaching this corner; adding 720 keeps fmod's input positive.
    // From the top anticlockwise, the corner at 315 gives -315 + 720 = 405, so 45.
    float rel = std::fmod(dir * (c - start) + 720.0f, 360.0f);
    if (rel > 0 && rel < sweep) steps.push_back(rel);
  }
  // The corners' order depends on start and direction, so they are sorted. The sweep is larger
  // than each kept step and goes last. Half a square from the top gives 0, 45, 135, 180: three
  // triangles.
  std::sort(steps.begin(), steps.end());
  steps.push_back(sweep);
  int centre = vh.currentVertCount();
  vh.AddVert(vert(cx, cy));
  for (size_t i = 0; i < steps.size(); ++i) vh.AddVert(edge(start + dir * steps[i]));
  for (size_t i = 0; i + 1 < steps.size(); ++i)
    vh.AddTriangle(centre, centre + 1 + static_cast<int>(i), centre + 2 + static_cast<int>(i));
}

void Image::Reflect(TypeBuilder<Image>& t) {
  // Registered with their setters, so values written this way are also clamped and mark the mesh
  // dirty.
  t.Base<Graphic>()
      .Property("sprite", &Image::sprite, &Image::set_sprite)
      .Property("imageType", &Image::type, &Image::set_type)  // "type" names the component in scene data
      .Property("fillMethod", &Image::fillMethod, &Image::set_fillMethod)
      .Property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
      .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
      .Property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
      .Property("fillCenter", &Image::fillCenter, &Image::set_fillCenter)
      .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
      .Method("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace engine::ui
