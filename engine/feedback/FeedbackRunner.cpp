#include "engine/feedback/FeedbackRunner.h"

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"

namespace engine {

namespace {
struct Job {
  int id;
  Ref<FeedbackPlayer> owner;
  bool owned;
  bool unscaled;
  std::function<bool(float)> step;
  std::function<void()> finish;
  bool done = false;
};
struct RunnerState {
  std::vector<Job> jobs;
  int nextId = 1;
};
RunnerState& S() {
  static RunnerState s;
  return s;
}
void Finish(Job& j) {
  if (j.done) return;
  j.done = true;
  if (j.finish) j.finish();
}
}  // namespace

int FeedbackRunner::Start(FeedbackPlayer* owner, bool unscaledTime, std::function<bool(float)> step,
                          std::function<void()> finish) {
  int id = S().nextId++;
  S().jobs.push_back({id, owner, owner != nullptr, unscaledTime, std::move(step), std::move(finish)});
  return id;
}

void FeedbackRunner::Cancel(int id) {
  // Finish steps may start or cancel other jobs, so work on a moved-out job.
  auto& jobs = S().jobs;
  auto it = std::find_if(jobs.begin(), jobs.end(), [id](const Job& j) { return j.id == id && !j.done; });
  if (it == jobs.end()) return;
  Job j = std::move(*it);
  jobs.erase(it);
  Finish(j);
}

void FeedbackRunner::CancelOwner(const FeedbackPlayer* owner) {
  std::vector<int> ids;
  for (auto& j : S().jobs)
    if (j.owned && j.owner.get() == owner && !j.done) ids.push_back(j.id);
  for (int id : ids) Cancel(id);
}

bool FeedbackRunner::HasJobs(const FeedbackPlayer* owner) {
  for (auto& j : S().jobs)
    if (j.owned && j.owner.get() == owner && !j.done) return true;
  return false;
}

int FeedbackRunner::jobCount() { return static_cast<int>(S().jobs.size()); }

void FeedbackRunner::Update() {
  // Steps may start new jobs; those wait for the next frame.
  size_t n = S().jobs.size();
  for (size_t i = 0; i < n && i < S().jobs.size(); ++i) {
    Job& j = S().jobs[i];
    if (j.done) continue;
    if (j.owned && !j.owner) {  // the player is gone: nothing of it may run on
      j.done = true;
      continue;
    }
    auto step = j.step;  // the vector may grow while it runs
    bool more = step(j.unscaled ? Time::unscaledDeltaTime : Time::deltaTime);
    if (!more) {
      auto finish = std::move(S().jobs[i].finish);
      S().jobs[i].done = true;
      if (finish) finish();
    }
  }
  auto& jobs = S().jobs;
  jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.done; }), jobs.end());
}

}  // namespace engine
