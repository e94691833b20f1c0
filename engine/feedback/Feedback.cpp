/*
 * Turns JSON effect entries into effect objects and back. Reading looks up the concrete class from
 * "kind", then offers each remaining key first to the shared fields and then to the effect's own
 * ReadField. Writing runs the same split in reverse, shared fields first and WriteFields last.
 */
#include "engine/feedback/Feedback.h"

#include "engine/feedback/CameraImpulseFeedback.h"
#include "engine/feedback/CameraShakeFeedback.h"
#include "engine/feedback/FlashFeedback.h"
#include "engine/feedback/HitStopFeedback.h"
#include "engine/feedback/LensDistortionFeedback.h"
#include "engine/feedback/ParticlesFeedback.h"
#include "engine/feedback/ScalePunchFeedback.h"
#include "engine/feedback/SoundFeedback.h"

namespace engine {

// The match is exact and case-sensitive. A new kind needs a line here with the same text its
// kind() returns, or entries written by ToJson can't be read back.
std::unique_ptr<Feedback> Feedback::Create(const std::string& kind) {
  if (kind == "CameraShake") return std::make_unique<CameraShakeFeedback>();
  if (kind == "CameraImpulse") return std::make_unique<CameraImpulseFeedback>();
  if (kind == "LensDistortion") return std::make_unique<LensDistortionFeedback>();
  if (kind == "Flash") return std::make_unique<FlashFeedback>();
  if (kind == "HitStop") return std::make_unique<HitStopFeedback>();
  if (kind == "ScalePunch") return std::make_unique<ScalePunchFeedback>();
  if (kind == "Particles") return std::make_unique<ParticlesFeedback>();
  if (kind == "Sound") return std::make_unique<SoundFeedback>();
  return nullptr;
}

std::unique_ptr<Feedback> Feedback::FromJson(const Json& j, ReadContext& c) {
  // Reading relies on Fail not returning: the lines below use "kind", and later f, without
  // checking again.
  if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string()) c.Fail("an effect is an object with a \"kind\"");
  auto f = Create(j["kind"].get<std::string>());
  if (!f) {
    c.Push("kind");
    c.Fail("unknown effect kind \"" + j["kind"].get<std::string>() +
           "\" (CameraShake, CameraImpulse, LensDistortion, Flash, HitStop, ScalePunch, Particles, Sound)");
  }
  for (auto& [k, v] : j.items()) {
    if (k == "kind") continue;
    // The key is pushed before its value is read, so a failure is reported at that key. Keys left
    // out of the entry keep the class defaults.
    c.Push(k);
    if (k == "label") FieldCodec<std::string>::Read(v, f->label, c);
    else if (k == "active") FieldCodec<bool>::Read(v, f->active, c);
    else if (k == "delay") FieldCodec<float>::Read(v, f->delay, c);
    else if (k == "unscaledTime") FieldCodec<bool>::Read(v, f->unscaledTime, c);
    else if (!f->ReadField(k, v, c)) c.Fail(std::string("unknown field \"") + k + "\" for " + f->kind());
    c.Pop();
  }
  return f;
}

Json Feedback::ToJson() const {
  Json j{{"kind", kind()}, {"active", active}, {"delay", JsonFloat(delay)}, {"unscaledTime", unscaledTime}};
  if (!label.empty()) j["label"] = label;
  WriteFields(j);
  return j;
}

}  // namespace engine
