/*
 * Turns the element's four corners into their axis-aligned screen bounds and tests points against
 * them, working both out afresh at each call so that they follow the element's current transform.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Rect RectMask2D::ScreenClipRect() const {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return {};
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Inverted start values, so the first corner replaces all four.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (auto& w : c) {
    Vector2 s = Canvas::WorldToScreen(w);
    minX = std::min(minX, s.x);
    maxX = std::max(maxX, s.x);
    minY = std::min(minY, s.y);
    maxY = std::max(maxY, s.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool RectMask2D::ContainsScreenPoint(Vector2 p) const {
  Rect r = ScreenClipRect();
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace engine::ui
