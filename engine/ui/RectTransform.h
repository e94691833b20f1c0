#pragma once
// The placement of a UI element: a rectangle anchored to its parent's rectangle. Anchors are fractions of
// the parent's rectangle (0,0 its bottom-left, 1,1 its top-right); the pivot is the fraction of the own
// rectangle that the anchored position places, and the point it rotates and scales about.
//
// The Transform's local position is derived: it is the anchor reference point plus the anchored position,
// kept up to date when the parent's rectangle changes. A direct write of the local position (a tween of
// the local x, SetParent keeping the world placement) is adopted: the anchored position follows it.
//
// Units are canvas units (the canvas's reference pixels), y up.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 v);
  /// Size minus the span of the anchors on the parent (the plain size when both anchors coincide).
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vector2 v);
  /// The pivot's offset from the anchor reference point.
  Vector2 anchoredPosition() const;
  void set_anchoredPosition(Vector2 v);
  /// Lower-left corner relative to the lower-left anchor, and upper-right to the upper-right anchor.
  Vector2 offsetMin() const;
  void set_offsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void set_offsetMax(Vector2 v);

  /// The rectangle in the element's own space: its origin is the pivot.
  Rect rect() const;
  /// Width and height of rect().
  Vector2 size() const;
  /// Corners in world space (a screen-space canvas's world is screen pixels, y up):
  /// bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  /// Corners in the element's own space, same order.
  void GetLocalCorners(Vector3 corners[4]) const;
  /// Makes the size along `axis` equal to `size` with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Anchors to one edge of the parent, `inset` from it, with `size` along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  /// Re-derives the local position after the parent's rectangle changed (the canvas pass calls it each
  /// frame, top-down); also follows any change to this element's own anchors.
  void Sync();
  /// Sync of this element and every RectTransform below it.
  void SyncHierarchy();

  static void Reflect(TypeBuilder<RectTransform>& t);

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  /// Takes over a local position written from outside since the last write made here.
  void Adopt() const;
  void WriteLocal();
  void AfterShapeChange();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchoredPosition_{};
  mutable Vector2 lastLocal_{};  // the local x, y last written or adopted here
};

}  // namespace engine::ui
