/*
 * Derives an element's local position from its anchors, pivot and anchored position, and its size
 * from the parent's rectangle. The setters first take in a local position written from outside,
 * through Adopt(), then change their field and write the local position anew. A change of shape is
 * passed on to the RectTransforms below, since their placement is measured against this rectangle;
 * a change of the anchored position alone is not. lastLocal_ is what tells an outside write from
 * one made here.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

namespace {
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  return Rect{};
}

Vector2 RectTransform::AnchorReference() const {
  Rect pr = ParentRect();
  // The reference lies between the anchors at the pivot's fraction: a parent reaching from x -100
  // to 100, with anchors 0 and 1 and pivot 0.25, gives -50.
  Vector2 anchor = Lerp2(anchorMin_, anchorMax_, pivot_);
  return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

void RectTransform::Adopt() const {
  Vector3 lp = localPosition();
  // Nothing was written from outside, so the anchored position stands, even if the reference has
  // moved with the parent.
  if (lp.x == lastLocal_.x && lp.y == lastLocal_.y) return;
  Vector2 ref = AnchorReference();
  anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
  lastLocal_ = {lp.x, lp.y};
}

void RectTransform::WriteLocal() {
  Vector2 ref = AnchorReference();
  Vector2 want = ref + anchoredPosition_;
  Vector3 lp = localPosition();
  // Noted as our own write, or the next Adopt() would take it for an outside one.
  lastLocal_ = want;
  if (lp.x != want.x || lp.y != want.y) set_localPosition({want.x, want.y, lp.z});
}

void RectTransform::AfterShapeChange() {
  WriteLocal();
  for (Transform* c : children())
    if (auto* rt = dynamic_cast<RectTransform*>(c)) rt->SyncHierarchy();
}

void RectTransform::Sync() {
  // An outside move has to be taken in first, or WriteLocal() would put the old position back.
  Adopt();
  WriteLocal();
}

void RectTransform::SyncHierarchy() {
  Sync();
  for (Transform* c : children())
    if (auto* rt = dynamic_cast<RectTransform*>(c)) rt->SyncHierarchy();
}

void RectTransform::set_anchorMin(Vector2 v) {
  Adopt();
  anchorMin_ = v;
  AfterShapeChange();
}
void RectTransform::set_anchorMax(Vector2 v) {
  Adopt();
  anchorMax_ = v;
  AfterShapeChange();
}
void RectTransform::set_pivot(Vector2 v) {
  Adopt();
  pivot_ = v;
  AfterShapeChange();
}
void RectTransform::set_sizeDelta(Vector2 v) {
  Adopt();
  sizeDelta_ = v;
  AfterShapeChange();
}

Vector2 RectTransform::anchoredPosition() const {
  Adopt();
  return anchoredPosition_;
}

void RectTransform::set_anchoredPosition(Vector2 v) {
  Adopt();
  anchoredPosition_ = v;
  WriteLocal();
}

Vector2 RectTransform::offsetMin() const {
  Vector2 s = sizeDelta_;
  return anchoredPosition() - Vector2{s.x * pivot_.x, s.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
  Vector2 s = sizeDelta_;
  return anchoredPosition() + Vector2{s.x * (1 - pivot_.x), s.y * (1 - pivot_.y)};
}

void RectTransform::set_offsetMin(Vector2 v) {
  Vector2 off = v - offsetMin();
  Adopt();
  // The lower-left corner moves by off while the upper-right one stays: with pivot 0.5 and an off
  // of 10, the size shrinks by 10 and the pivot moves by 5.
  sizeDelta_ = sizeDelta_ - off;
  anchoredPosition_ = anchoredPosition_ + Vector2{off.x * (1 - pivot_.x), off.y * (1 - pivot_.y)};
  AfterShapeChange();
}

void RectTransform::set_offsetMax(Vector2 v) {
  Vector2 off = v - offsetMax();
  Adopt();
  sizeDelta_ = sizeDelta_ + off;
  // Moving the pivot by its share of the growth keeps the lower-left corner in place.
  anchoredPosition_ = anchoredPosition_ + Vector2{off.x * pivot_.x, off.y * pivot_.y};
  AfterShapeChange();
}

Vector2 RectTransform::size() const {
  Rect pr = ParentRect();
  // A parent 200 wide with anchors 0 and 1 and a sizeDelta of -20 gives 180.
  return {pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
  Rect r = rect();
  c[0] = {r.x, r.y, 0};
  c[1] = {r.x, r.y + r.height, 0};
  c[2] = {r.x + r.width, r.y + r.height, 0};
  c[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
  GetLocalCorners(c);
  for (int i = 0; i < 4; ++i) c[i] = TransformPoint(c[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  Rect pr = ParentRect();
  Vector2 d = sizeDelta_;
  // The inverse of size(): the anchors' span on the parent is taken off the wanted size.
  if (axis == Axis::Horizontal) d.x = s - pr.width * (anchorMax_.x - anchorMin_.x);
  else d.y = s - pr.height * (anchorMax_.y - anchorMin_.y);
  set_sizeDelta(d);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float s) {
  Adopt();
  bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  bool end = edge == Edge::Right || edge == Edge::Top;  // anchored to the far side of the axis
  float a = end ? 1.0f : 0.0f;
  if (vertical) {
    anchorMin_.y = anchorMax_.y = a;
    sizeDelta_.y = s;
    // Seen from the far edge, inward is negative: inset 10, size 40 and pivot 0.5 give -30, which
    // leaves the far side at -10.
    anchoredPosition_.y = end ? -inset - s * (1 - pivot_.y) : inset + s * pivot_.y;
  } else {
    anchorMin_.x = anchorMax_.x = a;
    sizeDelta_.x = s;
    anchoredPosition_.x = end ? -inset - s * (1 - pivot_.x) : inset + s * pivot_.x;
  }
  AfterShapeChange();
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
      .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition);
  // The offsets are not designer fields: they restate sizeDelta and anchoredPosition, and fields are read
  // in name order, so a copy would apply them against the wrong pivot.
}

}  // namespace engine::ui
