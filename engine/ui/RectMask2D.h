#pragma once
// Clips everything drawn below it to its rectangle (the axis-aligned screen bounds of it), and keeps the
// pointer from hitting what is clipped away. A scroll view's viewport carries one.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class RectMask2D : public Component {
 public:
  /// The clip rectangle in screen pixels (y down), from the element's current corners.
  Rect ScreenClipRect() const;
  bool ContainsScreenPoint(Vector2 screen) const;

  static void Reflect(TypeBuilder<RectMask2D>&) {}
};

}  // namespace engine::ui
