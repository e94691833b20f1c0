#pragma once
#include <string>

#include "engine/feedback/Feedback.h"

namespace engine {

/// Particles: plays (or with `stop`, stops) the ParticleSystem at `target` (a path below the player's
/// object, or "/Root/Path" in the scene); or, with `template`, makes a copy of that template at the play
/// position and removes it after `lifetime` seconds. `moveToPosition` moves the target to the position first.
class ParticlesFeedback : public Feedback {
 public:
  const char* kind() const override { return "Particles"; }
  std::unique_ptr<Feedback> Clone() const override { return std::make_unique<ParticlesFeedback>(*this); }
  void Play(FeedbackPlayer& owner, Vector3 position, float intensity) override;
  std::string target;
  std::string templatePath;
  bool stop = false;
  bool moveToPosition = false;
  float lifetime = 3.0f;

 protected:
  bool ReadField(const std::string& key, const Json& v, ReadContext& c) override;
  void WriteFields(Json& j) const override;
};

}  // namespace engine
