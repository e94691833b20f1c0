/*
 * Builds and keeps the mesh of a UI element, tests screen points against its rectangle and fades
 * its tint. Changes only mark the mesh dirty; Rebuild later fills it through OnPopulateMesh and
 * passes it through the object's mesh modifiers. The tint is held apart from color_, so a fade
 * started by CrossFadeColor and advanced by UpdateTint does not rebuild the mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

void Graphic::set_color(Color c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

void Graphic::SetVerticesDirty() { dirty_ = true; }

void Graphic::OnEnable() { SetVerticesDirty(); }
void Graphic::OnDisable() {}

void Graphic::Rebuild() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Canvas* c = canvas();
  float scale = c ? c->rootCanvas()->scaleFactor() : 1.0f;
  // The rectangle and scale are compared with those of the last build, so a resize is noticed
  // without a call to SetVerticesDirty.
  if (!dirty_ && !StaleOnItsOwn() && r == builtRect_ && (!DependsOnScale() || scale == builtScale_)) return;
  // Cleared before the mesh is filled, so a SetVerticesDirty made during the build still counts
  // for the next Rebuild.
  dirty_ = false;
  builtRect_ = r;
  builtScale_ = scale;
  ++rebuildCount_;
  VertexHelper vh;
  SafeCall(this, "OnPopulateMesh", [&] { OnPopulateMesh(vh); });
  std::vector<Ref<Component>> modifiers;  // a modifier may add components while it runs
  for (auto& comp : gameObject()->components())
    if (dynamic_cast<IMeshModifier*>(comp.get()) && comp->enabled() && !comp->IsDestroyPending())
      modifiers.emplace_back(comp.get());
  for (auto& m : modifiers) {
    // Checked again here because an earlier modifier may have destroyed or disabled this one.
    Component* comp = m.get();
    if (!comp || !comp->enabled()) continue;
    auto* mod = dynamic_cast<IMeshModifier*>(comp);
    SafeCall(comp, "ModifyMesh", [&] { mod->ModifyMesh(vh); });
  }
  mesh_ = std::move(vh);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  UIVertex q[4];
  // The corners go round the rectangle: x -50, y -10, width 100, height 20 gives (-50, -10), (-50,
  // 10), (50, 10), (50, -10).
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

bool Graphic::Raycast(Vector2 screenPoint) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Vector3 world = Canvas::ScreenToWorld(screenPoint);
  Vector3 local = rt->InverseTransformPoint(world);
  Rect r = rt->rect();
  // Points on the edges count as inside, and the negated form makes a NaN coordinate a miss.
  if (!(local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height)) return false;
  // a rectangle mask above hides (and so shields) whatever lies outside it
  for (Transform* t = transform(); t; t = t->parent())
    for (auto* mask : t->gameObject()->GetComponents<RectMask2D>())
      if (mask->isActiveAndEnabled() && !mask->ContainsScreenPoint(screenPoint)) return false;
  return true;
}

SDL_Texture* Graphic::PageTexture(int, Rect& uvRect) {
  uvRect = {0, 0, 1, 1};
  return nullptr;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  if (!useAlpha) target.a = tint_.a;
  // This branch also keeps a zero duration away from the division in UpdateTint.
  if (duration <= 0) {
    tint_ = target;
    tintFading_ = false;
    return;
  }
  // Starting from the current tint lets a new fade take over from a running one without a jump.
  tintFrom_ = tint_;
  tintTo_ = target;
  tintDuration_ = duration;
  tintElapsed_ = 0;
  tintUnscaled_ = ignoreTimeScale;
  tintFading_ = true;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // The current colour becomes the target, so a colour fade still running stops where it is.
  Color t = tint_;
  t.a = alpha;
  CrossFadeColor(t, duration, ignoreTimeScale, true);
}

void Graphic::UpdateTint(float scaledDelta, float unscaledDelta) {
  if (!tintFading_) return;
  tintElapsed_ += tintUnscaled_ ? unscaledDelta : scaledDelta;
  // With a duration of 0.5, 0.2 elapsed gives 0.4; 0.6 is clamped to 1, which sets the exact
  // target and ends the fade.
  float k = Mathf::Clamp01(tintElapsed_ / tintDuration_);
  tint_ = k >= 1 ? tintTo_ : Color::Lerp(tintFrom_, tintTo_, k);
  if (k >= 1) tintFading_ = false;
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Property("color", &Graphic::color, &Graphic::set_color)
      .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
      .Method("SetVerticesDirty", &Graphic::SetVerticesDirty);
}

}  // namespace engine::ui
