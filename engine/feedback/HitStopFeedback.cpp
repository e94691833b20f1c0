#include "engine/feedback/HitStopFeedback.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/feedback/FeedbackRunner.h"

namespace engine {

namespace {
// One freeze at a time: a second hit stop while frozen extends it. At its end the scale in force comes
// back: the one before the freeze, or the last one set through SetTimeScale while it held (a pause
// taken during the freeze keeps the game stopped).
struct Freeze {
  bool on = false;
  float remaining = 0;
  float savedScale = 1;
  bool enabled = true;
};
Freeze& F() {
  static Freeze f;
  return f;
}
}  // namespace

void HitStopFeedback::SetTimeScale(float scale) {
  Time::timeScale = scale;
  if (F().on) F().savedScale = scale;
}

void HitStopFeedback::SetEnabled(bool on) {
  auto& f = F();
  f.enabled = on;
  // The runner sees the time used up and puts the scale back on its next step.
  if (!on) f.remaining = 0;
}
bool HitStopFeedback::enabled() { return F().enabled; }

void HitStopFeedback::Play(FeedbackPlayer&, Vector3, float) {
  auto& f = F();
  if (freezeDuration <= 0 || !f.enabled) return;
  f.remaining = std::max(f.remaining, freezeDuration);
  if (f.on) return;
  f.on = true;
  f.savedScale = Time::timeScale;
  Time::timeScale = 0;
  // Real time, whatever the effect's own setting: scaled time stands still during the freeze.
  FeedbackRunner::Start(nullptr, true, [](float dt) {
    F().remaining -= dt;
    return F().remaining > 0;
  }, [] {
    auto& f = F();
    if (Time::timeScale == 0) Time::timeScale = f.savedScale;
    f.on = false;
    f.remaining = 0;
  });
}

bool HitStopFeedback::ReadField(const std::string& k, const Json& v, ReadContext& c) {
  if (k == "duration") FieldCodec<float>::Read(v, freezeDuration, c);
  else return false;
  return true;
}

void HitStopFeedback::WriteFields(Json& j) const { j["duration"] = JsonFloat(freezeDuration); }

}  // namespace engine
