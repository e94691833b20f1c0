/*
 * Plays one sound through the sound manager when triggered, and loads and saves its settings as
 * JSON under matching keys.
 */
#include "engine/feedback/SoundFeedback.h"

#include "engine/feedback/FeedbackSoundManager.h"

namespace engine {

void SoundFeedback::Play(FeedbackPlayer&, Vector3 position, float intensity) {
  if (clip.empty()) return;
  // With volume 0.5 and intensity 0.6 the sound plays at 0.3, or at 0.5 when volumeByIntensity is
  // off.
  FeedbackSoundManager::PlaySound(clip, volume * (volumeByIntensity ? intensity : 1.0f), position);
}

bool SoundFeedback::ReadField(const std::string& k, const Json& v, ReadContext& c) {
  if (k == "clip") FieldCodec<std::string>::Read(v, clip, c);
  else if (k == "volume") FieldCodec<float>::Read(v, volume, c);
  else if (k == "volumeByIntensity") FieldCodec<bool>::Read(v, volumeByIntensity, c);
  else return false;
  return true;
}

void SoundFeedback::WriteFields(Json& j) const {
  j["clip"] = clip;
  j["volume"] = JsonFloat(volume);
  j["volumeByIntensity"] = volumeByIntensity;
}

}  // namespace engine
