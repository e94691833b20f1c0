#pragma once
// The leaderboards' rows as the game keeps them. A name that the service does not give is absent.
#include <optional>
#include <string>

/// One row of the kills board.
struct LeaderBoardData {
  std::string ObjectId = "111";
  std::optional<std::string> Username = "无名氏";
  double Value = 100;
};

/// One row of the streak board.
struct KillChainBoardData {
  std::string ObjectId = "111";
  std::optional<std::string> Username = "无名氏";
  double Value = 100;
};

/// The player's own kills entry; rankIndex counts from 1, 0 until loaded.
struct UserBoardData {
  std::string ObjectId = "111";
  int rankIndex = 0;
  std::optional<std::string> Username = "无记录";
  double Value = 0;
};

/// The player's own streak entry.
struct UserKillChainBoardData {
  std::string ObjectId = "111";
  int rankIndex = 0;
  std::optional<std::string> Username = "无记录";
  double Value = 0;
};
