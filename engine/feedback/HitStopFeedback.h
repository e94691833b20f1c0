#pragma once
#include <string>

#include "engine/feedback/Feedback.h"

namespace engine {

/// Hit stop: the time scale held at 0 for `freezeDuration` real seconds, then put back to the scale in
/// force when it ends.
class HitStopFeedback : public Feedback {
 public:
  /// Sets the engine's time scale; a freeze in progress comes back to this scale when it ends. Code
  /// that sets the global scale goes through here so a hit stop never undoes it.
  static void SetTimeScale(float scale);
  /// Off: hit stops no longer freeze anything (reduced motion); a freeze in progress ends now.
  static void SetEnabled(bool enabled);
  static bool enabled();

  const char* kind() const override { return "HitStop"; }
  std::unique_ptr<Feedback> Clone() const override { return std::make_unique<HitStopFeedback>(*this); }
  void Play(FeedbackPlayer& owner, Vector3 position, float intensity) override;
  float duration() const override { return freezeDuration; }
  float freezeDuration = 0.06f;

 protected:
  bool ReadField(const std::string& key, const Json& v, ReadContext& c) override;
  void WriteFields(Json& j) const override;
};

}  // namespace engine
