/*
 * Plays a screen flash through ScreenEffects and maps its color and duration to JSON.
 */
#include "engine/feedback/FlashFeedback.h"

#include "engine/render/ScreenEffects.h"

namespace engine {

void FlashFeedback::Play(FeedbackPlayer&, Vector3, float intensity) {
  Color c = color;
  // Intensity changes only the opacity, not the duration: alpha 0.6 becomes 0.3 at intensity 0.5,
  // and 1 at intensity 2.
  c.a = Mathf::Clamp01(c.a * intensity);
  ScreenEffects::Flash(c, flashDuration, unscaledTime);
}

bool FlashFeedback::ReadField(const std::string& k, const Json& v, ReadContext& c) {
  if (k == "color") FieldCodec<Color>::Read(v, color, c);
  else if (k == "duration") FieldCodec<float>::Read(v, flashDuration, c);
  else return false;
  return true;
}

void FlashFeedback::WriteFields(Json& j) const {
  j["color"] = FieldCodec<Color>::Write(color, WriteContext());
  j["duration"] = JsonFloat(flashDuration);
}

}  // namespace engine
