#pragma once
// The streak board alone, not tied to the leaderboard screen: its top ten and the player's own entry,
// in records of its own.
#include <vector>

#include "common/Singleton.h"
#include "engine/async/Task.h"
#include "engine/core/TypeRegistry.h"
#include "online/LeaderBoardData.h"

class LeaderBoardCombo : public common::Singleton<LeaderBoardCombo> {
 public:
  /// Resets the records.
  void Start() override;
  /// Uploads a streak that beats the saved best and the held cloud value.
  engine::Task UpdateScore(int killNumble);
  /// Loads the streak board's top ten into leaderBoardDatas.
  engine::Task GetScoreBoardTop10();
  static std::vector<LeaderBoardData> GetScoreBoardTop10DataList() { return leaderBoardDatas; }
  /// Loads the player's own streak (name and value, no rank) into userBoardData.
  engine::Task GetUserResult();

  static void Reflect(engine::TypeBuilder<LeaderBoardCombo>& t);

  static inline std::vector<LeaderBoardData> leaderBoardDatas;
  static inline UserBoardData userBoardData;
};
