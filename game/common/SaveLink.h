#pragma once
// Calls from the save record into the goal catalogue and the store's achievements. The catalogue
// and the achievement manager install their side when they exist; until then the record keeps every
// completed-goal index as it is and the re-reports at save and load are skipped.
#include <functional>
#include <optional>
#include <string>

namespace common {

struct SaveLink {
  /// The store id of catalogue goal `index`; nothing when the catalogue has no such goal.
  static inline std::function<std::optional<std::string>(int)> goalId;
  /// Reports the achievement `id` as reached (the achievement manager's Finish).
  static inline std::function<void(const std::string&)> finishAchievement;

  /// Whether the catalogue knows goal `index` (true while no catalogue is linked).
  static bool HasGoal(int index) { return !goalId || goalId(index).has_value(); }
  /// Reports goal `index` as reached; skipped when either side is unlinked or the goal is unknown.
  static void ReportFinished(int index) {
    if (!goalId || !finishAchievement) return;
    if (auto id = goalId(index)) finishAchievement(*id);
  }
  /// Drops both links (tests, shutdown).
  static void Reset() {
    goalId = nullptr;
    finishAchievement = nullptr;
  }
};

}  // namespace common
