/*
 * Animates a transform's scale away from its rest value and back. Play records the rest scale and
 * starts a runner job owned by the player; the job's finish step puts that scale back, whether the
 * time ran out or the job was cancelled.
 */
#include "engine/feedback/ScalePunchFeedback.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackRunner.h"

namespace engine {

void ScalePunchFeedback::Play(FeedbackPlayer& owner, Vector3, float intensity) {
  Transform* t = target.empty() ? owner.transform() : owner.transform()->Find(target);
  if (!t) {
    Debug::LogWarning("scale punch target \"" + target + "\" not found under " + owner.gameObject()->name);
    return;
  }
  // Must come before the scale is read: cancelling runs the old job's finish step at once, which
  // restores the rest scale.
  Stop();  // a punch on a punch starts from the rest scale, not the swollen one
  Ref<Transform> ref = t;
  Vector3 rest = t->localScale();
  Vector3 add = amount * intensity;
  float d = punchDuration;
  auto elapsed = std::make_shared<float>(0.0f);
  running_ = FeedbackRunner::Start(&owner, unscaledTime, [ref, rest, add, d, elapsed](float dt) {
    *elapsed += dt;
    Transform* tr = ref.get();
    if (!tr) return false;
    // A duration of zero or less counts as finished on the first step. At p = 1/3 the factor k is
    // 1 x 2/3, so an amount of 0.2 adds about 0.13; at 2/3 it crosses zero, and at 0.8 it is about
    // -0.12.
    float p = d > 0 ? std::min(*elapsed / d, 1.0f) : 1.0f;
    // A quick swell and a spring back past rest, settling at rest when the time is up.
    float k = std::sin(p * Mathf::PI * 1.5f) * (1.0f - p);
    tr->set_localScale(rest + add * k);
    return p < 1.0f;
  }, [ref, rest] {
    if (Transform* tr = ref.get()) tr->set_localScale(rest);
  });
}

void ScalePunchFeedback::Stop() {
  // Ids start at 1, so 0 means no job. The id of a job that already ended matches nothing, and
  // Cancel then does nothing.
  if (running_) FeedbackRunner::Cancel(running_);
  running_ = 0;
}

bool ScalePunchFeedback::ReadField(const std::string& k, const Json& v, ReadContext& c) {
  if (k == "target") FieldCodec<std::string>::Read(v, target, c);
  else if (k == "amount") FieldCodec<Vector3>::Read(v, amount, c);
  else if (k == "duration") FieldCodec<float>::Read(v, punchDuration, c);
  else return false;
  return true;
}

void ScalePunchFeedback::WriteFields(Json& j) const {
  j["target"] = target;
  j["amount"] = FieldCodec<Vector3>::Write(amount, WriteContext());
  j["duration"] = JsonFloat(punchDuration);
}

}  // namespace engine
