/*
 * Starts the effects of a sequence and stops them again. Effects without a delay play inside the
 * call, in list order; each delayed one becomes a FeedbackRunner job owned by this player, which
 * plays it once its time is up. That ownership is what lets StopFeedbacks and isPlaying find the
 * waiting effects.
 */
#include "engine/feedback/FeedbackPlayer.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/feedback/FeedbackRunner.h"

namespace engine {

void FeedbackPlayer::OnDisable() { StopFeedbacks(); }

void FeedbackPlayer::PlayFeedbacks() { PlayFeedbacks(transform()->position(), 1.0f); }

void FeedbackPlayer::PlayFeedbacks(Vector3 position, float intensity) {
  for (auto& f : sequence.feedbacks()) {
    if (!f->active) continue;
    Feedback* fb = f.get();
    if (fb->delay <= 0) {
      fb->Play(*this, position, intensity);
      continue;
    }
    // Shared because the runner copies the step before each call, and every copy must add to the
    // same count. With a delay of 0.1 and frames of 0.04, the count goes 0.04, 0.08, 0.12, and the
    // effect plays on the third step.
    auto waited = std::make_shared<float>(0.0f);
    float delay = fb->delay;
    FeedbackRunner::Start(this, fb->unscaledTime, [waited, delay, fb, position, intensity, this](float dt) {
      *waited += dt;
      if (*waited < delay) return true;
      // The sequence may have been replaced while this waited.
      if (Owns(fb)) fb->Play(*this, position, intensity);
      return false;
    });
  }
}

void FeedbackPlayer::StopFeedbacks() {
  FeedbackRunner::CancelOwner(this);
  for (auto& f : sequence.feedbacks()) f->Stop();
}

bool FeedbackPlayer::isPlaying() const { return FeedbackRunner::HasJobs(this); }

void FeedbackPlayer::SetAllUnscaled(bool unscaled) {
  for (auto& f : sequence.feedbacks()) f->unscaledTime = unscaled;
}

bool FeedbackPlayer::Owns(const Feedback* f) const {
  for (auto& x : sequence.feedbacks())
    if (x.get() == f) return true;
  return false;
}

void FeedbackPlayer::Reflect(TypeBuilder<FeedbackPlayer>& t) {
  t.Field("feedbacks", &FeedbackPlayer::sequence)
      .Method("PlayFeedbacks", static_cast<void (FeedbackPlayer::*)()>(&FeedbackPlayer::PlayFeedbacks))
      .Method("StopFeedbacks", &FeedbackPlayer::StopFeedbacks);
}

}  // namespace engine
