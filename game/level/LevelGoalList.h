#pragma once
// A plain list of goals in one serialisable record (kept for tools; the game reads the catalogue).
#include <vector>

#include "level/LevelGoal.h"

class LevelGoalList {
 public:
  std::vector<LevelGoal> goals;
};

namespace engine {
template <>
struct FieldCodec<LevelGoalList> {
  static void Read(const Json& j, LevelGoalList& v, ReadContext& c) {
    if (!j.is_object() || !j.contains("goals")) c.Fail("expected an object with \"goals\"");
    c.Push("goals");
    FieldCodec<std::vector<LevelGoal>>::Read(j["goals"], v.goals, c);
    c.Pop();
  }
  static Json Write(const LevelGoalList& v, const WriteContext& w) {
    return Json{{"goals", FieldCodec<std::vector<LevelGoal>>::Write(v.goals, w)}};
  }
};
}  // namespace engine
