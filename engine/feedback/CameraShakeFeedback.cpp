/*
 * Starts a camera shake from the stored settings and keeps its handle for Stop, which clears it.
 */
#include "engine/feedback/CameraShakeFeedback.h"

#include "engine/render/CameraShake.h"

namespace engine {

void CameraShakeFeedback::Play(FeedbackPlayer&, Vector3, float intensity) {
  // Intensity scales only the range: 0.2 at intensity 0.5 gives 0.1, with frequency and duration
  // unchanged.
  running_ = CameraShake::Shake(range * intensity, frequency, shakeDuration, unscaledTime, strengthApplied);
}

void CameraShakeFeedback::Stop() {
  if (running_) CameraShake::Stop(running_);
  running_ = 0;
}

bool CameraShakeFeedback::ReadField(const std::string& k, const Json& v, ReadContext& c) {
  if (k == "range") FieldCodec<float>::Read(v, range, c);
  else if (k == "duration") FieldCodec<float>::Read(v, shakeDuration, c);
  else if (k == "frequency") FieldCodec<float>::Read(v, frequency, c);
  else return false;
  // Reached only after a key matched; an unknown key returns false and changes no field.
  return true;
}

void CameraShakeFeedback::WriteFields(Json& j) const {
  j["range"] = JsonFloat(range);
  j["duration"] = JsonFloat(shakeDuration);
  j["frequency"] = JsonFloat(frequency);
}

}  // namespace engine
