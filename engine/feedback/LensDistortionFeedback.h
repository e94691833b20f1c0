#pragma once
#include <string>

#include "engine/feedback/Feedback.h"

namespace engine {

/// Lens distortion that swells to `intensity` (-1..1, its full strength) and back over `distortionDuration`.
class LensDistortionFeedback : public Feedback {
 public:
  const char* kind() const override { return "LensDistortion"; }
  std::unique_ptr<Feedback> Clone() const override { return std::make_unique<LensDistortionFeedback>(*this); }
  void Play(FeedbackPlayer& owner, Vector3 position, float intensity) override;
  float duration() const override { return distortionDuration; }
  float intensity = 0.3f;
  float distortionDuration = 0.3f;

 protected:
  bool ReadField(const std::string& key, const Json& v, ReadContext& c) override;
  void WriteFields(Json& j) const override;
};

}  // namespace engine
