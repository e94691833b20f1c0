#pragma once
#include <string>

#include "engine/feedback/Feedback.h"

namespace engine {

/// Hit stop: the time scale held at 0 for `freezeDuration` real seconds, then put back.
class HitStopFeedback : public Feedback {
 public:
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
