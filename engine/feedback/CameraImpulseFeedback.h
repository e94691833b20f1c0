#pragma once
#include <string>

#include "engine/feedback/Feedback.h"

namespace engine {

/// Camera impulse: a kick along `velocity` (units per second) that settles within `impulseDuration`.
class CameraImpulseFeedback : public Feedback {
 public:
  const char* kind() const override { return "CameraImpulse"; }
  std::unique_ptr<Feedback> Clone() const override { return std::make_unique<CameraImpulseFeedback>(*this); }
  void Play(FeedbackPlayer& owner, Vector3 position, float intensity) override;
  void Stop() override;
  float duration() const override { return impulseDuration; }
  Vector3 velocity{0, 0.5f, 0};
  float impulseDuration = 0.5f;
  /// `velocity` already carries the camera's shake strength (a settings component scaled it in place),
  /// so it is not scaled by it again when played. Not stored.
  bool strengthApplied = false;

 protected:
  bool ReadField(const std::string& key, const Json& v, ReadContext& c) override;
  void WriteFields(Json& j) const override;

 private:
  int running_ = 0;
};

}  // namespace engine
