/*
 * Plays a lens distortion through ScreenEffects and maps its two settings to JSON.
 */
#include "engine/feedback/LensDistortionFeedback.h"

#include "engine/render/ScreenEffects.h"

namespace engine {

void LensDistortionFeedback::Play(FeedbackPlayer&, Vector3, float strength) {
  // The sign of the member intensity survives scaling, and the product is held in range: 0.3 at
  // strength 2 gives 0.6, while -0.8 gives -1.
  ScreenEffects::LensDistortion(Mathf::Clamp(intensity * strength, -1.0f, 1.0f), distortionDuration, unscaledTime);
}

bool LensDistortionFeedback::ReadField(const std::string& k, const Json& v, ReadContext& c) {
  if (k == "intensity") FieldCodec<float>::Read(v, intensity, c);
  else if (k == "duration") FieldCodec<float>::Read(v, distortionDuration, c);
  else return false;
  return true;
}

void LensDistortionFeedback::WriteFields(Json& j) const {
  j["intensity"] = JsonFloat(intensity);
  j["duration"] = JsonFloat(distortionDuration);
}

}  // namespace engine
