/*
 * Starts a camera impulse through CameraShake and keeps the returned handle so that Stop can end
 * it.
 */
#include "engine/feedback/CameraImpulseFeedback.h"

#include "engine/render/CameraShake.h"

namespace engine {

void CameraImpulseFeedback::Play(FeedbackPlayer&, Vector3, float intensity) {
  // Velocity (0, 0.5, 0) at intensity 2 is passed as (0, 1, 0).
  running_ = CameraShake::Impulse(velocity * intensity, impulseDuration, unscaledTime, strengthApplied);
}

void CameraImpulseFeedback::Stop() {
  // Zero marks no handle, so repeating Stop does nothing.
  if (running_) CameraShake::Stop(running_);
  running_ = 0;
}

bool CameraImpulseFeedback::ReadField(const std::string& k, const Json& v, ReadContext& c) {
  if (k == "velocity") FieldCodec<Vector3>::Read(v, velocity, c);
  else if (k == "duration") FieldCodec<float>::Read(v, impulseDuration, c);
  else return false;
  return true;
}

void CameraImpulseFeedback::WriteFields(Json& j) const {
  j["velocity"] = FieldCodec<Vector3>::Write(velocity, WriteContext());
  j["duration"] = JsonFloat(impulseDuration);
}

}  // namespace engine
