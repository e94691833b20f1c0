#pragma once
#include <string>

#include "engine/feedback/Feedback.h"

namespace engine {

/// Camera position shake: up to `range` world units each way, `frequency` wiggles per second, over `duration`.
class CameraShakeFeedback : public Feedback {
 public:
  const char* kind() const override { return "CameraShake"; }
  std::unique_ptr<Feedback> Clone() const override { return std::make_unique<CameraShakeFeedback>(*this); }
  void Play(FeedbackPlayer& owner, Vector3 position, float intensity) override;
  void Stop() override;
  float duration() const override { return shakeDuration; }
  float range = 0.3f;
  float shakeDuration = 0.2f;
  float frequency = 25.0f;
  /// `range` already carries the camera's shake strength (set from the shake setting in place), so it is
  /// not scaled by it again when played. Not stored.
  bool strengthApplied = false;

 protected:
  bool ReadField(const std::string& key, const Json& v, ReadContext& c) override;
  void WriteFields(Json& j) const override;

 private:
  int running_ = 0;
};

}  // namespace engine
