/*
 * Turns the window size into a scaled root rectangle, then walks the element tree to fit, place
 * and redraw it. Enabled canvases register themselves, and RootCanvases() picks and sorts those
 * that head a tree. UpdateLayout() has to come before UpdateGraphics(), so that meshes are built
 * from settled rectangles; ForceUpdateCanvases() runs the two in that order. The walks stop at an
 * inactive object, except the portrait one, which covers closed panels too.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PortraitLayout.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
EnabledList<Canvas>& Registered() {
  static EnabledList<Canvas> v;
  return v;
}
Vector2 g_lastScreen{1280, 720};

void ApplyPortraitLayouts(Transform* t, bool portrait) {
  for (auto* p : t->gameObject()->GetComponents<PortraitLayout>())
    if (p->enabled()) p->Apply(portrait);
  for (Transform* c : t->children()) ApplyPortraitLayouts(c, portrait);
}

// Children are fitted before their parent, because the parent's fitter may measure a layout group
// whose size comes from them.
void FitBottomUp(Transform* t) {
  if (!t->gameObject()->activeInHierarchy()) return;
  for (Transform* c : t->children()) FitBottomUp(c);
  for (auto* f : t->gameObject()->GetComponents<ContentSizeFitter>())
    if (f->enabled()) Component::SafeCall(f, "Fit", [f] { f->Fit(); });
}

// Parents go before children here, the reverse of fitting: a group sets its children's rectangles
// before the walk syncs them and lays out their own groups.
void LayOutTopDown(Transform* t) {
  if (!t->gameObject()->activeInHierarchy()) return;
  if (auto* rt = dynamic_cast<RectTransform*>(t)) rt->Sync();
  for (auto* g : t->gameObject()->GetComponents<LayoutGroup>())
    if (g->enabled()) Component::SafeCall(g, "SetLayout", [g] { g->SetLayout(); });
  for (Transform* c : t->children()) LayOutTopDown(c);
}

void UpdateGraphicsIn(Transform* t, float dt, float udt) {
  if (!t->gameObject()->activeInHierarchy()) return;
  for (auto* g : t->gameObject()->GetComponents<Graphic>())
    if (g->enabled()) {
      g->UpdateTint(dt, udt);
      g->Rebuild();
    }
  for (Transform* c : t->children()) UpdateGraphicsIn(c, dt, udt);
}
}  // namespace

Canvas::~Canvas() = default;

Canvas* Canvas::Main() {
  for (GameObject* g : GameObject::FindGameObjectsWithTag("MainCanvas"))
    if (auto* c = g->GetComponent<Canvas>()) return c;
  return nullptr;
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  for (auto& r : Registered().Live())
    if (r->isActiveAndEnabled() && r->isRootCanvas()) out.push_back(r.get());
  // Back to front: EventSystem::RaycastAll() walks this list in reverse to meet the front canvas
  // first. Equal orders fall back to the instance id, so ties do not depend on the order of
  // enabling.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->GetInstanceID() < b->GetInstanceID();
  });
  return out;
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* c : RootCanvases()) {
    c->UpdateLayout();
    // Zero time steps, so a forced update in mid-frame does not move tint fades ahead.
    c->UpdateGraphics(0, 0);
  }
}

Vector2 Canvas::ScreenSize() {
  int w = Window::width(), h = Window::height();
  if (w > 0 && h > 0) g_lastScreen = {static_cast<float>(w), static_cast<float>(h)};
  return g_lastScreen;  // minimised: keep the last real size so nothing collapses
}

// The flip is its own inverse: in a window 720 high, y 100 becomes 620 and 620 becomes 100.
Vector3 Canvas::ScreenToWorld(Vector2 s) { return {s.x, ScreenSize().y - s.y, 0}; }
Vector2 Canvas::WorldToScreen(Vector3 w) { return {w.x, ScreenSize().y - w.y}; }

float Canvas::scaleFactor() const {
  Vector2 screen = ScreenSize();
  float rw = std::max(referenceResolution.x, 1.0f), rh = std::max(referenceResolution.y, 1.0f);
  if (scaleMode == ScaleMode::ShorterSide) return std::max(1e-4f, std::min(screen.x, screen.y) / std::min(rw, rh));
  // Blending the logs makes a geometric mix: a 1920 x 2160 window with a 1920 x 1080 reference
  // gives lw 0 and lh 1, so a match of 0.5 scales by about 1.41, not 1.5.
  float lw = std::log2(screen.x / rw), lh = std::log2(screen.y / rh);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::max(1e-4f, std::exp2(lw + (lh - lw) * m));
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform()->parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  for (Transform* p = transform()->parent(); p; p = p->parent())
    if (auto* c = p->gameObject()->GetComponent<Canvas>()) root = c;
  return const_cast<Canvas*>(root);
}

void Canvas::UpdateLayout() {
  RectTransform* rt = rectTransform();
  if (!rt) {
    if (!warnedTransform_) Debug::LogError("Canvas \"" + gameObject()->name + "\" needs a RectTransform; it is not drawn");
    warnedTransform_ = true;
    return;
  }
  if (isRootCanvas()) {
    Vector2 screen = ScreenSize();
    float s = scaleFactor();
    if (rt->anchorMin() != Vector2{0, 0}) rt->set_anchorMin({0, 0});
    if (rt->anchorMax() != Vector2{0, 0}) rt->set_anchorMax({0, 0});
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->set_pivot({0.5f, 0.5f});
    // Dividing by the scale here and applying it as localScale below makes the rectangle cover the
    // window in pixels: 2560 x 1440 in ShorterSide mode with the default reference gives a scale
    // of 1.33 and a canvas of 1920 x 1080 units.
    Vector2 size{screen.x / s, screen.y / s};
    if (rt->sizeDelta() != size) rt->set_sizeDelta(size);
    Vector2 centre{screen.x * 0.5f, screen.y * 0.5f};
    if (rt->anchoredPosition() != centre) rt->set_anchoredPosition(centre);
    if (rt->localScale() != Vector3{s, s, 1}) rt->set_localScale({s, s, 1});
    if (rt->localRotation() != Quaternion::identity()) rt->set_localRotation(Quaternion::identity());
    // Inactive elements too: a panel opened later already stands as the screen's shape asks. On a
    // wide screen with no element upright there is nothing to give back.
    const bool portrait = PortraitLayout::IsPortrait(screen.x, screen.y);
    if (portrait || PortraitLayout::uprightCount() > 0) ApplyPortraitLayouts(rt, portrait);
  }
  FitBottomUp(rt);
  LayOutTopDown(rt);
}

void Canvas::UpdateGraphics(float dt, float udt) {
  if (transform()) UpdateGraphicsIn(transform(), dt, udt);
}

void Canvas::OnEnable() { Registered().Add(this); }

void Canvas::OnDisable() { Registered().Remove(this); }

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("scaleMode", &Canvas::scaleMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine::ui
