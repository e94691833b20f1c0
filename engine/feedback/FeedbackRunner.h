#pragma once
// Runs the timed parts of feedback sequences: delayed starts and effects that animate over time
// (scale punches, hit stops). A job belongs to a player and ends early, with its finish step, when the
// player stops or is destroyed.
#include <functional>

#include "engine/core/Object.h"

namespace engine {

class FeedbackPlayer;

class FeedbackRunner {
 public:
  /// Starts a job: `step(dt)` each frame on scaled or unscaled time until it answers false; `finish` runs
  /// after the last step or when the job is cancelled. `owner` may be null for jobs of no player.
  static int Start(FeedbackPlayer* owner, bool unscaledTime, std::function<bool(float dt)> step,
                   std::function<void()> finish = {});
  /// Ends a job now (its finish step runs).
  static void Cancel(int id);
  /// Ends every job of `owner`.
  static void CancelOwner(const FeedbackPlayer* owner);
  static bool HasJobs(const FeedbackPlayer* owner);
  static int jobCount();
  /// Advances every job (Stage::Animate).
  static void Update();
};

}  // namespace engine
