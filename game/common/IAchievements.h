#pragma once
// The store's achievements as the goals and the save record see them. Provided by the achievement
// manager while it lives; reached through common::Link<IAchievements>, skipped when absent.
#include <string>

#include "common/IGoalCatalogue.h"
#include "common/Link.h"

namespace common {

class IAchievements {
 public:
  virtual ~IAchievements() = default;

  /// Reports the achievement `id` as reached.
  virtual void Finish(const std::string& id) = 0;

  /// Reports catalogue goal `index` as reached; skipped when the achievements or the catalogue are
  /// not linked or the catalogue has no such goal.
  static void ReportFinished(int index) {
    IAchievements* a = Link<IAchievements>::Get();
    const IGoalCatalogue* c = Link<IGoalCatalogue>::Get();
    if (!a || !c) return;
    if (auto id = c->GoalId(index)) a->Finish(*id);
  }
};

}  // namespace common
