#pragma once
// The goal catalogue: every goal of the game in order, as authored in a table and imported into a
// data asset ("Achievement/LevelGoalDB" under the resources). The game only loads the asset, once,
// and keeps it for the whole run; Read() is the authoring step that turns the table into goals
// (see GoalImport for the command that runs it).
//
// Table: a header line, then one goal per line, columns separated by commas (so texts use the
// full-width "，"): id, name, description, type key, two columns nothing reads, reward, amount.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/IGoalCatalogue.h"
#include "level/LevelGoal.h"
#include "level/LevelGoalType.h"

namespace quorvel::scripts::contentDB {

class LevelGoalDB : public common::IGoalCatalogue {
 public:
  /// A catalogue with no goals and `map` filled with the table's 24 type keys.
  LevelGoalDB();

  /// The cached catalogue, else the asset loaded now and cached; nullptr when the asset is missing
  /// or unusable (logged; the next call tries again). Main thread.
  static LevelGoalDB* instance();
  /// The cached catalogue without loading it (nullptr before the first load).
  static LevelGoalDB* loaded() { return _instance.get(); }
  /// Replaces the cached catalogue (tools and tests); nullptr drops it.
  static void set_instance(std::shared_ptr<LevelGoalDB> db);

  /// Rebuilds levelGoals from csv. A row whose reward, amount or type key cannot be read is logged
  /// with its line number and kept with amount 0; a line of fewer than three columns ends the
  /// import. Answers the number of rows that failed.
  int Read();

  /// The asset: levelGoals and csv.
  nlohmann::ordered_json ToJson() const;
  /// Reads the asset; throws std::runtime_error on data it cannot use.
  static std::shared_ptr<LevelGoalDB> FromJson(const nlohmann::json& j);
  /// The table's key for a type; "" for Score, which has none.
  static std::string KeyOf(LevelGoalType t);
  /// The store id of goal `index`; nothing when the catalogue has no such goal.
  std::optional<std::string> GoalId(int index) const override;

  /// Where the asset lives under the resources.
  static constexpr const char* kResourcePath = "Achievement/LevelGoalDB";
  /// Table column of each field.
  static constexpr int kColId = 0, kColName = 1, kColDesc = 2, kColType = 3, kColReward = 6, kColAmount = 7;

  // ---- fields ----
  /// The goals in catalogue order; goal i has index i.
  std::vector<LevelGoal> levelGoals;
  /// The source table.
  std::string csv;
  /// Table key to type (Score has no key).
  std::unordered_map<std::string, LevelGoalType> map;

 private:
  /// Links the cached catalogue as the save record's IGoalCatalogue, or drops the link when there is
  /// none.
  static void LinkSave();
  static inline std::shared_ptr<LevelGoalDB> _instance;
};

}  // namespace quorvel::scripts::contentDB
