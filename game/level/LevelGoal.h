#pragma once
// One goal of the catalogue: a target such as "kill 50 in one run", its coin reward and its
// identifier at the store's achievement service. `completed` is the run-time flag; the saved record
// keeps completed goals by `index` (their place in the catalogue).
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "level/LevelGoalType.h"

class LevelGoal {
 public:
  /// Marks the goal met, once: reports it to the achievements, records its index in the save,
  /// pays its reward, saves, shows it (mission display or pop-up) and adds the reward to the
  /// level's goal coins. Nothing when already completed. Main thread, inside a scene.
  void Complete();

  /// The asset form: every field in declaration order.
  nlohmann::ordered_json ToJson() const;
  /// Reads the asset form; throws std::runtime_error naming the field that is missing or wrong.
  static LevelGoal FromJson(const nlohmann::json& j);

  // ---- fields, in declaration order ----
  /// Identifier at the store's achievement service.
  std::string id;
  /// Place in the catalogue, from 0.
  int index = 0;
  /// Shown under the title.
  std::string desc;
  /// Title.
  std::string name;
  LevelGoalType type = LevelGoalType::KillStreak;
  /// Met when the measured value (as a float) is at least this.
  float amount = 0.0f;
  bool completed = false;
  /// Carried by the catalogue; nothing reads it.
  bool save = false;
  /// Coins paid on completion.
  int reward = 0;
};

namespace engine {
/// A goal as a designer field: its asset form.
template <>
struct FieldCodec<LevelGoal> {
  static void Read(const Json& j, LevelGoal& v, ReadContext& c) {
    try {
      v = LevelGoal::FromJson(j);
    } catch (const std::exception& e) {
      c.Fail(e.what());
    }
  }
  static Json Write(const LevelGoal& v, const WriteContext&) { return Json::parse(v.ToJson().dump()); }
};
}  // namespace engine
