#pragma once
// The cloud leaderboards as the level run sees them. Provided by the leaderboard manager while it
// lives; reached through common::Link<ILeaderboard>, skipped when absent.
namespace common {

class ILeaderboard {
 public:
  virtual ~ILeaderboard() = default;

  /// Asks for the player's stored best kill count.
  virtual void GetUserKillsMaxResult() = 0;
  /// Sends an endless run: its kills and its longest streak.
  virtual void UpdateScore(int kills, int combo) = 0;
};

}  // namespace common
