#pragma once
// The goal-completed pop-ups of a level run, one at a time: each slides down from above the top edge of
// its list (the list sits at the screen's top edge, clear of the fight in the middle), stays, and slides
// back up before the next one comes. A pop-up alone stays MissionDisplay::kPopupSeconds from its coming
// to its going; while others wait it leaves after kHurriedSeconds, so a burst of goals met together does
// not hold the top of the screen for long. Scaled time: the pop-ups wait with a paused game.
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class GameObject;
}  // namespace engine
class LevelGoal;

class MissionPopupQueue : public engine::Component {
 public:
  /// The queue of the list `list` (added to it when it has none).
  static MissionPopupQueue* Of(engine::Transform* list);

  /// Queues a pop-up of `goal` made from `prefab`; shown at once (this frame) when none is showing.
  void Push(const engine::TemplateRef& prefab, const LevelGoal& goal);
  /// The pop-up on screen now (sliding in, staying or sliding out), or null.
  engine::GameObject* shown() const { return shown_.get(); }
  /// Pop-ups waiting behind the one shown.
  int waiting() const { return static_cast<int>(waiting_.size()); }

  void Update() override;
  static void Reflect(engine::TypeBuilder<MissionPopupQueue>& t);

  /// Seconds a pop-up takes to slide in, and again to slide out.
  static constexpr float kSlideSeconds = 0.3f;
  /// Seconds from coming to going of a pop-up that others wait behind.
  static constexpr float kHurriedSeconds = 2.5f;

 private:
  struct Pending {
    engine::TemplateRef prefab;
    bool completed = false;
    std::string name, desc;
    int reward = 0;
  };
  void ShowNext();
  /// Puts the shown pop-up `down` of its height below its hidden place above the list's top edge (0: out of
  /// sight above, 1: resting flush with the top edge).
  void Place(float down);

  std::deque<Pending> waiting_;
  engine::Ref<engine::GameObject> shown_;
  float age_ = 0.0f;
};
