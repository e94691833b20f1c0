/*
 * Uploads and loads the streak board on its own, with records separate from those of LeaderBoard.
 * It borrows that file's coroutines for sign-in, nicknames and sending, but has no run of its own
 * and so keeps neither token nor start time. Loaded data stays in the static records for others to
 * read; no screen is notified from here.
 */
#include "online/LeaderBoardCombo.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "level/LevelManager.h"
#include "online/LeaderBoard.h"
#include "online/ServicesClient.h"
#include "online/TapTDSUserManager.h"
#include "save/SaveLoadManager.h"

using engine::Debug;
using nlohmann::json;

// Named, not literal: a string literal inside a co_await expression trips GCC 12.
static const char* const kWho = "LeaderBoardCombo";

void LeaderBoardCombo::Start() {
  leaderBoardDatas = {};
  userBoardData = UserBoardData();
}

engine::Task LeaderBoardCombo::UpdateScore(int killNumble) {
  PlayerData& saved = SaveLoadManager::currentData;
  // Reaching either best is not enough: with 12 saved and 10 held, a streak of 12 ends here and 13
  // goes on.
  if (saved.endlessComboKill >= killNumble || userBoardData.Value >= killNumble) co_return;
  if (LevelManager* level = LevelManager::Instance()) level->ShowNewKillScore();
  saved.endlessComboKill = killNumble;
  const bool signedIn = co_await AwaitSignedIn(this, kWho);
  if (!signedIn) co_return;
  bool ok = false;
  co_await FetchNickname(this, TapTDSUserManager::Instance()->objectId, &ok);
  if (!ok) co_return;
  userBoardData.Value = killNumble;
  json map = json::object();
  map["combo"] = killNumble;
  // The empty token makes SendStatistics fetch a fresh one, and 0 stands for the run time, which
  // is not measured here.
  co_await SendStatistics(this, std::string(), 0, map, kWho);
}

engine::Task LeaderBoardCombo::GetScoreBoardTop10() {
  leaderBoardDatas = {};
  ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/leaderboards/combo/top?version=-1&skip=0&limit=10");
  if (!a.ok()) {
    Debug::LogError("LeaderBoardCombo: " + std::to_string(a.status) + " " + a.error());
    co_return;
  }
  for (const json& r : a.body["rankings"]) {
    bool ok = false;
    const std::string id = r.value("userId", "");
    std::optional<std::string> nickname = co_await FetchNickname(this, id, &ok);
    // Rows read before a failed name request stay in the list.
    if (!ok) co_return;
    Debug::Log(id + "_" + nickname.value_or("") + ":" + fmt::format("{}", r.value("value", 0.0)));
    // The braces fill ObjectId, Username and Value by position, so the order of the struct's
    // fields matters.
    leaderBoardDatas.push_back({id, nickname, r.value("value", 0.0)});
  }
}

engine::Task LeaderBoardCombo::GetUserResult() {
  const bool signedIn = co_await AwaitSignedIn(this, kWho);
  if (!signedIn) co_return;
  ServiceAnswer stats = co_await ServicesClient::Request("GET", "/v1/statistics/me", nullptr, true);
  if (!stats.ok()) {
    Debug::LogError("LeaderBoardCombo: " + std::to_string(stats.status) + " " + stats.error());
    co_return;
  }
  for (const json& st : stats.body["statistics"]) {
    // Other statistics, such as kills, are passed over; without a combo entry the record keeps its
    // values.
    if (st.value("name", "") != "combo") continue;
    bool ok = false;
    std::optional<std::string> nickname = co_await FetchNickname(this, st.value("userId", ""), &ok);
    if (!ok) co_return;
    userBoardData.Username = nickname;
    userBoardData.Value = st.value("value", 0.0);
  }
}

void LeaderBoardCombo::Reflect(engine::TypeBuilder<LeaderBoardCombo>& t) {
  t.Method("GetScoreBoardTop10", &LeaderBoardCombo::GetScoreBoardTop10).Method("GetUserResult", &LeaderBoardCombo::GetUserResult);
}
