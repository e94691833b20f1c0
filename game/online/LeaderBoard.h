#pragma once
// The endless level's two cloud boards, "kills" (most kills in one run) and "combo" (longest streak):
// uploads a run that beats the player's own bests, loads each board's top ten and the player's own
// entry, and keeps them in static records shared by every scene. The level run reaches it through
// common::Link<common::ILeaderboard> while it lives.
#include <string>
#include <vector>

#include "common/ILeaderboard.h"
#include "common/Singleton.h"
#include "engine/async/Task.h"
#include "engine/core/TypeRegistry.h"
#include "online/LeaderBoardData.h"

class LeaderBoard : public common::Singleton<LeaderBoard>, public common::ILeaderboard {
 public:
  /// Registers as the level run's leaderboard.
  void Awake() override;
  /// Resets the four records; in a level, asks for the run token of the run that starts.
  void Start() override;
  void OnDestroy() override;

  /// Uploads an endless run: each board the run beats (saved best and held cloud value) goes up.
  void UpdateScore(int killNumble, int killChainMax) override;
  /// Uploads a kill count alone, after fetching the player's user object (not used by the game's flow).
  engine::Task UpdateScore(int killNumble);
  /// Loads the kills board's top ten into leaderBoardDatas.
  engine::Task GetScoreBoardTop10();
  /// Loads the streak board's top ten into killChainBoardDatas.
  engine::Task GetKillChainMaxBoardTop10();
  /// Loads the player's own kills entry into userBoardData.
  void GetUserKillsMaxResult() override;
  /// Loads the player's own streak entry into userKillChainBoardData.
  engine::Task GetUserKillsChainMaxResult();
  static std::vector<LeaderBoardData> GetScoreBoardTop10DataList() { return leaderBoardDatas; }
  static std::vector<KillChainBoardData> GetKillsChainBoardTop10DataList() { return killChainBoardDatas; }

  static void Reflect(engine::TypeBuilder<LeaderBoard>& t);

  // ---- records shared by all scenes ----
  static inline std::vector<LeaderBoardData> leaderBoardDatas;
  static inline UserBoardData userBoardData;
  static inline std::vector<KillChainBoardData> killChainBoardDatas;
  static inline UserKillChainBoardData userKillChainBoardData;

  // ---- the run being played ----
  std::string runToken;
  double runStartedAt = 0;  // unscaled seconds

 private:
  engine::Task Upload(nlohmann::json statistics);
  engine::Task StartRun();
  engine::Task LoadOwn(std::string board);
  template <class Row>
  engine::Task LoadTop(std::string board, std::vector<Row>* rows, std::string logPrefix);
};

/// The signed-in player of TapTDSUserManager, waited for while a sign-in is under way (at most 10 s);
/// false, with the failure logged, when there is none.
engine::TaskOf<bool> AwaitSignedIn(engine::Object* owner, const char* who);
/// The run's statistics upload: {runToken, runSeconds, statistics}; logs and answers false on failure.
engine::TaskOf<bool> SendStatistics(engine::Object* owner, std::string runToken, double runSeconds,
                                    nlohmann::json statistics, const char* who);
/// A fresh run token ("" when the service refused), for uploads made outside a level's run.
engine::TaskOf<std::string> FetchRunToken(engine::Object* owner);
/// The user object of `id`: its "nickname" when it has one.
engine::TaskOf<std::optional<std::string>> FetchNickname(engine::Object* owner, std::string id, bool* ok);
