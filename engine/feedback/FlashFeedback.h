#pragma once
#include <string>

#include "engine/feedback/Feedback.h"

namespace engine {

/// A flash of `color` over the screen (its alpha is the starting opacity) fading over `flashDuration`.
class FlashFeedback : public Feedback {
 public:
  const char* kind() const override { return "Flash"; }
  std::unique_ptr<Feedback> Clone() const override { return std::make_unique<FlashFeedback>(*this); }
  void Play(FeedbackPlayer& owner, Vector3 position, float intensity) override;
  float duration() const override { return flashDuration; }
  Color color{1, 1, 1, 0.6f};
  float flashDuration = 0.15f;

 protected:
  bool ReadField(const std::string& key, const Json& v, ReadContext& c) override;
  void WriteFields(Json& j) const override;
};

}  // namespace engine
