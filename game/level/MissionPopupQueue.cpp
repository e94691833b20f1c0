/*
 * Shows queued goals one at a time, in the order they were pushed. Push starts the first at once;
 * after that Update ages the pop-up, slides it, destroys it and starts the next. An empty shown_
 * is what lets ShowNext take another entry.
 */
#include "level/MissionPopupQueue.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelGoal.h"
#include "level/MissionDisplay.h"
#include "level/MissionItem.h"

MissionPopupQueue* MissionPopupQueue::Of(engine::Transform* list) {
  engine::GameObject* g = list->gameObject();
  if (auto* q = g->GetComponent<MissionPopupQueue>()) return q;
  return g->AddComponent<MissionPopupQueue>();
}

void MissionPopupQueue::Push(const engine::TemplateRef& prefab, const LevelGoal& goal) {
  waiting_.push_back({prefab, goal.completed, goal.name, goal.desc, goal.reward});
  if (!shown_) ShowNext();
}

void MissionPopupQueue::ShowNext() {
  // The entry is removed before the attempt, so one that throws is logged and dropped and the loop
  // tries the next.
  while (!shown_ && !waiting_.empty()) {
    const Pending p = waiting_.front();
    waiting_.pop_front();
    try {
      engine::GameObject* popup = engine::Instantiate(p.prefab, transform());
      popup->transform()->set_localScale(engine::Vector3::one());
      if (auto* item = popup->GetComponentInChildren<MissionItem>(true))
        item->SetMissonItem(p.completed, p.name, p.desc, p.reward);
      shown_ = engine::Ref<engine::GameObject>(popup);
      age_ = 0.0f;
      Place(0.0f);
    } catch (const std::exception& e) {
      engine::Debug::LogError("任务弹窗无法生成：" + std::string(e.what()));
    }
  }
}

void MissionPopupQueue::Place(float down) {
  // A pop-up without a RectTransform is not moved, but it still ages and is destroyed on time.
  auto* rt = shown_ ? dynamic_cast<engine::ui::RectTransform*>(shown_->transform()) : nullptr;
  if (!rt) return;
  // Hung from the list's top edge by its own top edge: resting, it fills the band under the edge.
  rt->set_anchorMin({0.5f, 1.0f});
  rt->set_anchorMax({0.5f, 1.0f});
  rt->set_pivot({0.5f, 1.0f});
  const float h = rt->sizeDelta().y;
  // With a height of 80, down = 0 gives y = 80, 0.25 gives 60 and 1 gives 0.
  rt->set_anchoredPosition({0.0f, h * (1.0f - down)});
}

void MissionPopupQueue::Update() {
  if (!shown_) {
    ShowNext();
    return;
  }
  age_ += engine::Time::deltaTime;
  // Worked out anew each frame, so a goal pushed at age 1 cuts the current life from 5 to 2.5
  // seconds.
  const float life = waiting_.empty() ? MissionDisplay::kPopupSeconds : kHurriedSeconds;
  if (age_ >= life) {
    engine::Destroy(shown_.get());
    shown_ = engine::Ref<engine::GameObject>();
    ShowNext();
    return;
  }
  // The smaller ramp wins: with a life of 5, ages 0.15 and 4.85 both give 0.5, which OutCubic
  // eases to 0.875.
  const float in = std::min(1.0f, age_ / kSlideSeconds);
  const float out = std::min(1.0f, (life - age_) / kSlideSeconds);
  Place(engine::Easing::Evaluate(engine::Ease::OutCubic, std::min(in, out)));
}

void MissionPopupQueue::Reflect(engine::TypeBuilder<MissionPopupQueue>& /*t*/) {}
