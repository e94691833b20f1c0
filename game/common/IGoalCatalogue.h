#pragma once
// The goal catalogue as the save record sees it. Provided by the loaded catalogue; reached through
// common::Link<IGoalCatalogue>. Without one the record keeps every completed-goal index as it is.
#include <optional>
#include <string>

#include "common/Link.h"

namespace common {

class IGoalCatalogue {
 public:
  virtual ~IGoalCatalogue() = default;

  /// The store id of goal `index`; nothing when the catalogue has no such goal.
  virtual std::optional<std::string> GoalId(int index) const = 0;

  /// Whether the linked catalogue knows goal `index` (true while no catalogue is linked).
  static bool HasGoal(int index) {
    const IGoalCatalogue* c = Link<IGoalCatalogue>::Get();
    return !c || c->GoalId(index).has_value();
  }
};

}  // namespace common
