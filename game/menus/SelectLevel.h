#pragma once
// The level strip's scroll view: when a drag comes to rest the strip snaps to the nearest whole card
// (one card every 400 units of the content's x; halves go to the even card), with scrolling off and
// scroll reports ignored for the 2 s of the snap. A fling (a drag let go faster than kFlingSpeed)
// chooses its card by where its glide would end, at least one card on from where it was let go; the
// arrow keys step one card. On its first frame it spans the content over the cards (one step each)
// and frees the strip for a level load.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/IEndDragHandler.h"

namespace engine::ui {
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

class SelectLevel : public engine::Component, public engine::ui::IEndDragHandler {
 public:
  /// The scroll view's position report (normalised): a change of more than 0.001 in x means the strip
  /// still moves; a smaller one, while no drag holds it, means it has come to rest (snap next frame).
  void ScrollValueChange(engine::Vector2 ve2);
  /// Snaps the content to the card at x = `targetX` now (the rest snap and the fling share it).
  void SnapTo(float targetX);
  /// Card the rest snap chooses for a content at anchored x: -400 x round-half-even(|x| / 400).
  static float RestTarget(float x);
  /// Anchored x of card `page`, kept on the strip's cards.
  float PageX(int page) const;
  /// The card nearest the content's x now.
  int CurrentPage() const;
  /// The cards on the strip's content.
  int cardCount() const;

  /// A fling picks its card.
  void OnEndDrag(engine::ui::PointerEventData& eventData) override;
  /// Takes the scroll view, spans the content over the cards, subscribes to its reports, frees the strip.
  void Start() override;
  /// The arrow keys step a card; a strip at rest snaps.
  void Update() override;
  static void Reflect(engine::TypeBuilder<SelectLevel>& t);

  /// The snap step: one card.
  static constexpr float kStep = 400.0f;
  /// Seconds of the snap's slide, and of the time scrolling stays off.
  static constexpr float kSnapSeconds = 0.2f, kSnapHoldSeconds = 2.0f;
  /// A drag let go at least this fast (canvas units per second) is a fling.
  static constexpr float kFlingSpeed = 600.0f;

  // ---- designer fields and state, in declaration order ----
  float distance = 400.0f;
  engine::Ref<engine::ui::RectTransform> content;
  static inline bool isStartLoad = false;
  engine::Ref<engine::ui::ScrollRect> m_ScrollView;
  float changeTimer = 0;
  bool isScrollStop = false;
  float contentX = 0;
  bool isStartMove = false;

 private:
  /// One step of content per card after the first; card i at i steps.
  void LayOutCards();
  float wheelNotches_ = 0;  // the wheel's turn not yet spent on a step
};
