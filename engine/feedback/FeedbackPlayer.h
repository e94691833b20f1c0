#pragma once
// Plays a designer-built sequence of effects (shakes, impulses, lens distortion, flashes, hit stops,
// scale punches, particles, sounds), each after its own delay on scaled or unscaled time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/feedback/FeedbackSequence.h"

namespace engine {

class FeedbackPlayer : public Component {
 public:
  void OnDisable() override;

  /// Plays every active effect at this object's position with intensity 1.
  void PlayFeedbacks();
  /// Plays every active effect at `position` (world), its strength scaled by `intensity`.
  void PlayFeedbacks(Vector3 position, float intensity = 1.0f);
  /// Stops effects still waiting or running.
  void StopFeedbacks();
  /// Some effect is waiting for its delay or still running.
  bool isPlaying() const;
  /// Puts every effect on unscaled time, so bullet time does not slow them.
  void SetAllUnscaled(bool unscaled = true);

  std::vector<std::unique_ptr<Feedback>>& feedbacks() { return sequence.feedbacks(); }
  /// The first effect of kind T, or null.
  template <class T>
  T* GetFeedbackOfType() const {
    for (auto& f : sequence.feedbacks())
      if (auto* t = dynamic_cast<T*>(f.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetFeedbacksOfType() const {
    std::vector<T*> out;
    for (auto& f : sequence.feedbacks())
      if (auto* t = dynamic_cast<T*>(f.get())) out.push_back(t);
    return out;
  }
  /// Whether `f` is one of this player's effects.
  bool Owns(const Feedback* f) const;

  static void Reflect(TypeBuilder<FeedbackPlayer>& t);

  FeedbackSequence sequence;
};

}  // namespace engine
