#pragma once
#include <string>

#include "engine/feedback/Feedback.h"

namespace engine {

/// Scale punch: `target` (a path below the player's object; "" is the object itself) grows by `amount`
/// and springs back to its own scale over `punchDuration`.
class ScalePunchFeedback : public Feedback {
 public:
  const char* kind() const override { return "ScalePunch"; }
  std::unique_ptr<Feedback> Clone() const override { return std::make_unique<ScalePunchFeedback>(*this); }
  void Play(FeedbackPlayer& owner, Vector3 position, float intensity) override;
  void Stop() override;
  float duration() const override { return punchDuration; }
  std::string target;
  Vector3 amount{0.2f, 0.2f, 0};
  float punchDuration = 0.2f;

 protected:
  bool ReadField(const std::string& key, const Json& v, ReadContext& c) override;
  void WriteFields(Json& j) const override;

 private:
  int running_ = 0;
};

}  // namespace engine
