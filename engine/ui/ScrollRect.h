#pragma once
// A scroll view: dragging moves `content` inside `viewport` (the scroll view's own rectangle when unset)
// along the enabled axes. Released with speed, the content glides on (inertia, slowing by
// `decelerationRate` per second); past its bounds it is pulled back (Elastic), stopped at them
// (Clamped) or left there (Unrestricted). `onValueChanged` reports the normalised position whenever the
// content moved, in LateUpdate. Unscaled time, so a paused game still scrolls.
//
// The normalised position is 0..1 per axis: x 0 shows the content's left end, 1 its right end; y 0 the
// bottom, 1 the top.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Event.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Vector2 normalizedPosition() const;
  void set_normalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  /// Content speed in canvas units per second.
  Vector2 velocity() const { return velocity_; }
  void set_velocity(Vector2 v) { velocity_ = v; }
  bool isDragging() const { return dragging_; }
  /// Stops the glide.
  void StopMovement() { velocity_ = {}; }
  RectTransform* viewRect() const;

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void Reflect(TypeBuilder<ScrollRect>& t);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds-ish of the pull back when out of bounds (smaller is snappier).
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the speed kept after one second.
  float decelerationRate = 0.135f;
  Event<Vector2> onValueChanged;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  void SetNormalizedPosition(float value, int axis);
  bool LocalPointInView(Vector2 screen, Vector2& local) const;

  Bounds viewBounds_, contentBounds_;
  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 pointerStart_{}, contentStart_{};
  Vector2 prevPosition_{};
  Bounds prevViewBounds_, prevContentBounds_;
  bool havePrev_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::ScrollRect::MovementType, Unrestricted, Elastic, Clamped)
