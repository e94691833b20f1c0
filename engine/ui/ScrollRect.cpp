/*
 * Moves a content rectangle behind a view by dragging, gliding and springing back. UpdateBounds()
 * measures both rectangles in the view's space, and CalculateOffset() tells from them how far the
 * content must move to cover the view again. The drag handlers place the content from where it and
 * the pointer stood at the start; LateUpdate() derives a velocity during a drag when inertia is
 * on, applies it once the drag ends, and reports changes through onValueChanged. The bounds are a
 * cache, so code that moves the content must refresh them before they are used again.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {
// One step of a critically damped spring towards target. The velocity carries over between calls,
// and dt must be above 0 because it is a divisor below.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // The step would pass the target: land on it exactly, which also makes the velocity 0.
  if ((originalTo - current > 0.0f) == (out > originalTo)) {
    out = originalTo;
    velocity = (out - originalTo) / dt;
  }
  return out;
}

/// How far past the bounds a drag shows: it gives less the further it is pulled.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // Starts at about 0.55 of the pull and stays below viewSize: a pull of 100 on a view of 200
  // shows as about 43.
  return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

float Axis(Vector2 v, int a) { return a == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; }
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (viewport) return viewport.get();
  return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  if (!view) return;
  Rect vr = view->rect();
  viewBounds_ = {{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
  if (!content) {
    contentBounds_ = {};
    return;
  }
  Vector3 c[4];
  content->GetWorldCorners(c);
  Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
  for (auto& w : c) {
    Vector3 l = view->InverseTransformPoint(w);
    mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
    mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
  }
  // content smaller than the view counts as the view's size, placed by the content's pivot
  Vector2 size = mx - mn, centre = (mn + mx) * 0.5f;
  Vector2 excess = viewBounds_.size() - size;
  Vector2 pivot = content->pivot();
  if (excess.x > 0) {
    centre.x -= excess.x * (pivot.x - 0.5f);
    size.x = viewBounds_.size().x;
  }
  if (excess.y > 0) {
    // For a content 100 high in a view of 200 with pivot 1, the centre drops by 50, so the
    // enlarged box keeps the content's top edge.
    centre.y -= excess.y * (pivot.y - 0.5f);
    size.y = viewBounds_.size().y;
  }
  contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min, mx = contentBounds_.max;
  for (int a = 0; a < 2; ++a) {
    if (!(a == 0 ? horizontal : vertical)) continue;
    float lo = Axis(mn, a) + Axis(delta, a), hi = Axis(mx, a) + Axis(delta, a);
    float minOffset = Axis(viewBounds_.min, a) - lo, maxOffset = Axis(viewBounds_.max, a) - hi;
    // A gap at the lower side is closed first. With a view from 0 to 100, a content that would
    // stand at 10 to 310 gives -10, and one at -250 to 50 gives 50.
    if (minOffset < -0.001f) SetAxis(offset, a, minOffset);
    else if (maxOffset > 0.001f) SetAxis(offset, a, maxOffset);
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  Vector2 cur = content->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    content->set_anchoredPosition(p);
    UpdateBounds();
  }
}

Vector2 ScrollRect::normalizedPosition() const {
  auto* self = const_cast<ScrollRect*>(this);
  self->UpdateBounds();
  Vector2 out;
  for (int a = 0; a < 2; ++a) {
    float cs = Axis(contentBounds_.size(), a), vs = Axis(viewBounds_.size(), a);
    float cmin = Axis(contentBounds_.min, a), vmin = Axis(viewBounds_.min, a);
    // 0 shows the content's left or lower end, 1 the other: a view from 0 to 100 and a content
    // from -50 to 250 give 50 / 200 = 0.25. Content that fits has nothing to scroll, so just 0 or
    // 1 comes out.
    float v = (cs <= vs || Mathf::Approximately(cs, vs)) ? (vmin > cmin ? 1.0f : 0.0f) : (vmin - cmin) / (cs - vs);
    SetAxis(out, a, v);
  }
  return out;
}

void ScrollRect::set_normalizedPosition(Vector2 v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  if (!content) return;
  UpdateBounds();
  float hidden = Axis(contentBounds_.size(), axis) - Axis(viewBounds_.size(), axis);
  float minPos = Axis(viewBounds_.min, axis) - value * hidden;
  Vector3 lp = content->localPosition();
  float cur = axis == 0 ? lp.x : lp.y;
  float want = cur + minPos - Axis(contentBounds_.min, axis);
  if (std::fabs(cur - want) > 0.01f) {
    (axis == 0 ? lp.x : lp.y) = want;
    // The RectTransform adopts this direct write, so the anchored position follows at its next
    // read.
    content->set_localPosition(lp);
    SetAxis(velocity_, axis, 0);
    UpdateBounds();
  }
}

bool ScrollRect::LocalPointInView(Vector2 screen, Vector2& local) const {
  RectTransform* view = viewRect();
  if (!view) return false;
  Vector3 l = view->InverseTransformPoint(Canvas::ScreenToWorld(screen));
  local = {l.x, l.y};
  return true;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
  UpdateBounds();
  if (!LocalPointInView(e.position, pointerStart_)) return;
  // OnDrag() measures from these two starts and not from the previous event, so a pointer coming
  // back from past the edge meets the content where it left it.
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!LocalPointInView(e.position, local)) return;
  UpdateBounds();
  Vector2 position = contentStart_ + (local - pointerStart_);
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    // The offset has just put the content back at the edge; this lets it out again by the damped
    // pull, so an offset of -100 in a view of 200 leaves about 43 showing.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

// The next LateUpdate() then records the state without raising onValueChanged.
void ScrollRect::OnEnable() { havePrev_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  UpdateBounds();
  float dt = Time::unscaledDeltaTime;
  Vector2 offset = CalculateOffset({});
  if (dt > 0) {
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
      Vector2 position = content->anchoredPosition();
      for (int a = 0; a < 2; ++a) {
        float v = Axis(velocity_, a);
        if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
          float p = Axis(position, a);
          SetAxis(position, a, SmoothDamp(p, p + Axis(offset, a), v, elasticity, dt));
          if (std::fabs(v) < 1) v = 0;
        } else if (inertia) {
          // decelerationRate is the share of the speed kept per second: 0.25 over half a second
          // keeps half.
          v *= std::pow(decelerationRate, dt);
          // Small speeds are cut to 0, since the decay alone would only creep towards it.
          if (std::fabs(v) < 1) v = 0;
          SetAxis(position, a, Axis(position, a) + v * dt);
        } else {
          v = 0;
        }
        SetAxis(velocity_, a, v);
      }
      // The bounds still belong to the present position, hence the planned move is passed as the
      // delta.
      if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      // Needs the position of the last recorded frame, so this must run before prevPosition_ is
      // updated below. The blend evens out jumps: a dt of 0.02 goes a fifth of the way to the
      // fresh speed.
      Vector2 fresh = (content->anchoredPosition() - prevPosition_) / dt;
      velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10);
    }
  }
  Vector2 pos = content->anchoredPosition();
  bool moved = !havePrev_ || pos != prevPosition_ || viewBounds_.min != prevViewBounds_.min ||
               viewBounds_.max != prevViewBounds_.max || contentBounds_.min != prevContentBounds_.min ||
               contentBounds_.max != prevContentBounds_.max;
  if (moved) {
    bool first = !havePrev_;
    prevPosition_ = pos;
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    havePrev_ = true;
    // The state is stored before the listeners run, so a move they make is noticed at the next
    // LateUpdate().
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("onValueChanged", &ScrollRect::onValueChanged)
      .Method("StopMovement", &ScrollRect::StopMovement);
}

}  // namespace engine::ui
