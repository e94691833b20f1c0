#include "menus/SelectLevel.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using engine::Vector2;
using engine::ui::RectTransform;
using engine::ui::ScrollRect;

void SelectLevel::Start() {
  m_ScrollView = gameObject()->GetComponent<ScrollRect>();
  LayOutCards();
  if (ScrollRect* s = m_ScrollView.get()) {
    engine::Ref<SelectLevel> self(this);
    s->onValueChanged.AddListener([self](Vector2 v) {
      if (self) self->ScrollValueChange(v);
    });
  }
  isStartLoad = false;
}

void SelectLevel::LayOutCards() {
  RectTransform* c = content.get();
  RectTransform* view = m_ScrollView ? m_ScrollView->viewRect() : nullptr;
  if (!c || !view) return;
  // The content reaches one step past the view per card after the first, so the scroll view's bounds
  // stop it exactly at the first and the last card; card i sits i steps right of the first.
  const float viewWidth = view->rect().width;
  const int n = cardCount();
  c->set_sizeDelta({viewWidth + kStep * static_cast<float>(std::max(0, n - 1)), c->sizeDelta().y});
  for (int i = 0; i < n; ++i)
    if (auto* card = dynamic_cast<RectTransform*>(c->GetChild(i)))
      card->set_anchoredPosition({viewWidth * 0.5f + kStep * static_cast<float>(i), card->anchoredPosition().y});
}

int SelectLevel::cardCount() const { return content ? content->childCount() : 0; }

float SelectLevel::RestTarget(float x) {
  const float target = -kStep * std::nearbyint(std::fabs(x) / kStep);
  return target == 0.0f ? 0.0f : target;  // the first card at 0, not -0
}

float SelectLevel::PageX(int page) const {
  return -kStep * static_cast<float>(std::clamp(page, 0, std::max(0, cardCount() - 1)));
}

int SelectLevel::CurrentPage() const {
  if (!content) return 0;
  return static_cast<int>(std::nearbyint(std::fabs(content->anchoredPosition().x) / kStep));
}

void SelectLevel::ScrollValueChange(Vector2 ve2) {
  if (isStartMove) return;
  if (std::fabs(ve2.x - contentX) > 0.001f) {
    isScrollStop = false;
  } else if (!(m_ScrollView && m_ScrollView->isDragging())) {
    // A finger that barely moves still holds the strip: only a strip let go comes to rest.
    isStartMove = true;
    isScrollStop = true;
    engine::Debug::Log("停止拖拽");
  }
  contentX = ve2.x;
}

void SelectLevel::OnEndDrag(engine::ui::PointerEventData&) {
  ScrollRect* s = m_ScrollView.get();
  if (!s || !content || isStartMove) return;
  const float v = s->velocity().x;
  if (std::fabs(v) < kFlingSpeed) return;
  // Where the glide would stop: the speed falls by decelerationRate per second.
  const float rate = std::clamp(s->decelerationRate, 0.001f, 0.999f);
  const float x = content->anchoredPosition().x;
  const float glideEnd = x - v / std::log(rate);
  int page = static_cast<int>(std::nearbyint(-glideEnd / kStep));
  const float from = -x / kStep;  // the card position at release, fractional
  if (v < 0) page = std::max(page, static_cast<int>(std::floor(from)) + 1);
  else page = std::min(page, static_cast<int>(std::ceil(from)) - 1);
  s->StopMovement();
  SnapTo(PageX(page));
}

void SelectLevel::Update() {
  if (!isStartMove && content && cardCount() > 0) {
    const bool left = engine::Input::GetKeyDown("Left"), right = engine::Input::GetKeyDown("Right");
    // The wheel steps a card per notch: turned toward the player it moves on, away it goes back. A
    // touchpad's small turns add up to a notch.
    wheelNotches_ += engine::Input::mouseScrollDelta().y;
    int step = left != right ? (right ? 1 : -1) : 0;
    if (wheelNotches_ <= -1.0f) step = 1;
    else if (wheelNotches_ >= 1.0f) step = -1;
    if (step != 0) {
      wheelNotches_ = 0;
      if (m_ScrollView) m_ScrollView->StopMovement();
      SnapTo(PageX(CurrentPage() + step));
    }
  }
  if (!isScrollStop) return;
  isScrollStop = false;
  if (!content) return;
  SnapTo(RestTarget(content->anchoredPosition().x));
}

void SelectLevel::SnapTo(float targetX) {
  RectTransform* c = content.get();
  if (!c) return;
  isScrollStop = false;
  isStartMove = true;
  if (ScrollRect* s = m_ScrollView.get()) {
    s->StopMovement();
    s->horizontal = false;
  }
  engine::Debug::Log(fmt::format("吸附前 x = {}", c->anchoredPosition().x));
  engine::Ref<RectTransform> rc(c);
  engine::Tween::To(
      c, [rc] { return rc->localPosition().x; },
      [rc](float x) {
        engine::Vector3 p = rc->localPosition();
        p.x = x;
        rc->set_localPosition(p);
      },
      targetX, kSnapSeconds);
  engine::Ref<SelectLevel> self(this);
  engine::Tween::DelayedCall(kSnapHoldSeconds, [self, targetX] {
    if (!self || !self->content) return;
    self->content->set_anchoredPosition({targetX, 0});
    if (ScrollRect* s = self->m_ScrollView.get()) s->horizontal = true;
    self->isStartMove = false;
    engine::Debug::Log(fmt::format("吸附后 x = {}", targetX));
  })->SetTarget(this);
}

void SelectLevel::Reflect(engine::TypeBuilder<SelectLevel>& t) {
  t.Field("distance", &SelectLevel::distance)
      .Field("content", &SelectLevel::content)
      .Field("changeTimer", &SelectLevel::changeTimer);
}
