#pragma once
#include <string>

#include "engine/feedback/Feedback.h"

namespace engine {

/// Sound: plays `clip` ("sounds/x.wav" or "synth:name") at `volume` times the sound manager's effect volume.
class SoundFeedback : public Feedback {
 public:
  const char* kind() const override { return "Sound"; }
  std::unique_ptr<Feedback> Clone() const override { return std::make_unique<SoundFeedback>(*this); }
  void Play(FeedbackPlayer& owner, Vector3 position, float intensity) override;
  std::string clip;
  float volume = 1.0f;
  /// Scale the volume by the play intensity too.
  bool volumeByIntensity = false;

 protected:
  bool ReadField(const std::string& key, const Json& v, ReadContext& c) override;
  void WriteFields(Json& j) const override;
};

}  // namespace engine
