/*
 * Exchanges the two endless boards with the services and keeps the results in static records that
 * the leaderboard screen reads. In a level, Start notes the run's start time and asks for its
 * token; UpdateScore later compares the run with the bests and uploads under that token. The
 * loaders go the other way, from a request into the records and then to LeaderRankUIManager.
 * Requests made for the player wait in AwaitSignedIn first, and the free coroutines here also
 * serve LeaderBoardCombo.
 */
#include "online/LeaderBoard.h"

#include "common/Link.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "level/LevelManager.h"
#include "online/LeaderRankUIManager.h"
#include "online/ServicesClient.h"
#include "online/TapTDSUserManager.h"
#include "save/SaveLoadManager.h"

using engine::Debug;
using nlohmann::json;

// Named, not literal: a string literal inside a co_await expression trips GCC 12.
static const char* const kWho = "LeaderBoard";

namespace {
void LogFailure(const char* who, const ServiceAnswer& a) {
  Debug::LogError(std::string(who) + ": " + std::to_string(a.status) + " " + a.error() + " " + a.message());
}
}  // namespace

// Looks once a frame until a user appears. Without a manager it gives up at once; with one it
// stops after ten unscaled seconds, so slowed or paused game time does not stretch the limit. The
// instance is fetched anew on each pass because it may change between frames.
engine::TaskOf<bool> AwaitSignedIn(engine::Object* owner, const char* who) {
  const double until = engine::Time::unscaledTime + 10.0;
  for (;;) {
    TapTDSUserManager* users = TapTDSUserManager::Instance();
    if (users && users->currentUser) co_return true;
    if (!users || engine::Time::unscaledTime >= until) break;
    co_await engine::NextFrame();
  }
  Debug::LogError(std::string(who) + ": no signed-in user");
  co_return false;
}

engine::TaskOf<std::string> FetchRunToken(engine::Object* owner) {
  ServiceAnswer a = co_await ServicesClient::Request("POST", "/v1/runs", json::object(), true);
  if (!a.ok()) {
    LogFailure("run token", a);
    co_return std::string();
  }
  co_return a.body.value("runToken", "");
}

engine::TaskOf<bool> SendStatistics(engine::Object* owner, std::string runToken, double runSeconds, json statistics,
                                    const char* who) {
  // This is how an upload gets a token when its caller has none: LeaderBoardCombo always passes an
  // empty one, and a run's upload may start before StartRun has its answer.
  if (runToken.empty()) runToken = co_await FetchRunToken(owner);
  json body = json::object();
  body["runToken"] = runToken;
  body["runSeconds"] = std::max(0.0, runSeconds);
  body["statistics"] = statistics;
  ServiceAnswer a = co_await ServicesClient::Request("POST", "/v1/statistics", body, true);
  if (!a.ok()) {
    LogFailure(who, a);
    co_return false;
  }
  co_return true;
}

// An empty result means either a failed request or a user without a name; only ok tells them
// apart. It is written through the pointer after a suspension, so the caller must keep the bool
// alive, as a local of an awaiting coroutine is.
engine::TaskOf<std::optional<std::string>> FetchNickname(engine::Object* owner, std::string id, bool* ok) {
  ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/users/" + id);
  *ok = a.ok();
  if (!a.ok()) {
    LogFailure("_User", a);
    co_return std::nullopt;
  }
  if (a.body.contains("nickname") && a.body["nickname"].is_string()) co_return a.body["nickname"].get<std::string>();
  co_return std::nullopt;
}

void LeaderBoard::Awake() {
  Singleton::Awake();
  common::Link<common::ILeaderboard>::Register(this, gameObject());
}

// Undoes the registration made in Awake, so the link does not keep pointing to a destroyed board.
void LeaderBoard::OnDestroy() { common::Link<common::ILeaderboard>::Unregister(this); }

void LeaderBoard::Start() {
  leaderBoardDatas = {};
  userBoardData = UserBoardData();
  killChainBoardDatas = {};
  userKillChainBoardData = UserKillChainBoardData();
  if (LevelManager::Present()) StartRun();
}

engine::Task LeaderBoard::StartRun() {
  // Taken before the waits below, so the time spent on sign-in and on the token counts as part of
  // the run.
  runStartedAt = engine::Time::unscaledTime;
  const bool signedIn = co_await AwaitSignedIn(this, kWho);
  if (!signedIn) co_return;
  runToken = co_await FetchRunToken(this);
}

void LeaderBoard::UpdateScore(int killNumble, int killChainMax) {
  json map = json::object();
  PlayerData& saved = SaveLoadManager::currentData;
  // A result must be strictly above both bests. With 40 saved and 45 held, 45 kills change nothing
  // and 46 count; the streak below is judged the same way, independently of the kills.
  if (saved.endlessLevelMaxKill < killNumble && userBoardData.Value < killNumble) {
    if (LevelManager* level = LevelManager::Instance()) level->ShowNewKillScore();
    saved.endlessLevelMaxKill = killNumble;
    map["kills"] = killNumble;
    userBoardData.Value = killNumble;
  }
  if (saved.endlessComboKill < killChainMax && userKillChainBoardData.Value < killChainMax) {
    saved.endlessComboKill = killChainMax;
    map["combo"] = killChainMax;
    userKillChainBoardData.Value = killChainMax;
  }
  Upload(map);
}

engine::Task LeaderBoard::Upload(json statistics) {
  const bool signedIn = co_await AwaitSignedIn(this, kWho);
  if (!signedIn) co_return;
  // The run's token was asked for when it started; an upload may come before that answer did.
  const double runSeconds = engine::Time::unscaledTime - runStartedAt;
  std::string token = runToken;
  // Cleared before the send suspends, so a second upload started meanwhile finds no token here and
  // asks for its own.
  runToken.clear();  // one upload per run
  co_await SendStatistics(this, token, runSeconds, statistics, kWho);
}

engine::Task LeaderBoard::UpdateScore(int killNumble) {
  PlayerData& saved = SaveLoadManager::currentData;
  if (saved.endlessLevelMaxKill >= killNumble || userBoardData.Value >= killNumble) co_return;
  if (LevelManager* level = LevelManager::Instance()) level->ShowNewKillScore();
  saved.endlessLevelMaxKill = killNumble;
  json map = json::object();
  map["kills"] = killNumble;
  const bool signedIn = co_await AwaitSignedIn(this, kWho);
  if (!signedIn) co_return;
  bool ok = false;
  // Only ok matters here, the name is dropped: a failed user request ends the call before the held
  // value changes or anything is sent.
  co_await FetchNickname(this, TapTDSUserManager::Instance()->objectId, &ok);
  if (!ok) co_return;
  userBoardData.Value = killNumble;
  const std::string token = runToken;
  runToken.clear();
  co_await SendStatistics(this, token, engine::Time::unscaledTime - runStartedAt, map, kWho);
}

// The rows are emptied first, so a failed request leaves an empty board rather than old places.
// Names come one request at a time, which keeps the service's order: ten rows take eleven
// requests. A failed name request ends the load with the rows read so far and without refreshing
// the screen.
template <class Row>
engine::Task LeaderBoard::LoadTop(std::string board, std::vector<Row>* rows, std::string logPrefix) {
  *rows = {};
  ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/leaderboards/" + board + "/top?version=-1&skip=0&limit=10");
  if (!a.ok()) {
    LogFailure(kWho, a);
    co_return;
  }
  for (const json& r : a.body["rankings"]) {
    const std::string id = r.value("userId", "");
    const double value = r.value("value", 0.0);
    bool ok = false;
    std::optional<std::string> nickname = co_await FetchNickname(this, id, &ok);
    if (!ok) co_return;
    Debug::Log(logPrefix + id + "_" + nickname.value_or("") + ":" + fmt::format("{}", value));
    Row row;
    row.ObjectId = id;
    row.Username = nickname;
    row.Value = value;
    rows->push_back(row);
  }
  // The screen is told once, after the last row, so it does not show a half-loaded board.
  if (LeaderRankUIManager* ui = LeaderRankUIManager::Instance()) {
    if (board == "kills")
      ui->SetLeaderKillsDataAll();
    else
      ui->SetKillsChainDataAll();
  }
}

// The board name is passed by value: the coroutine keeps its own copy, which outlives this call.
engine::Task LeaderBoard::GetScoreBoardTop10() { return LoadTop("kills", &leaderBoardDatas, ""); }

engine::Task LeaderBoard::GetKillChainMaxBoardTop10() { return LoadTop("combo", &killChainBoardDatas, "最高连杀数："); }

void LeaderBoard::GetUserKillsMaxResult() { LoadOwn("kills"); }

engine::Task LeaderBoard::GetUserKillsChainMaxResult() { return LoadOwn("combo"); }

// Picks the player's statistic named like the board, stores its name and value, then asks a second
// request for the rank. Without such a statistic the record and the screen stay as they are.
engine::Task LeaderBoard::LoadOwn(std::string board) {
  const bool signedIn = co_await AwaitSignedIn(this, kWho);
  if (!signedIn) co_return;
  ServiceAnswer stats = co_await ServicesClient::Request("GET", "/v1/statistics/me", nullptr, true);
  if (!stats.ok()) {
    LogFailure("LeaderBoard", stats);
    co_return;
  }
  for (const json& st : stats.body["statistics"]) {
    if (st.value("name", "") != board) continue;
    bool ok = false;
    std::optional<std::string> nickname = co_await FetchNickname(this, st.value("userId", ""), &ok);
    if (!ok) co_return;
    const double value = st.value("value", 0.0);
    if (board == "kills") {
      userBoardData.Username = nickname;
      userBoardData.Value = value;
    } else {
      userKillChainBoardData.Username = nickname;
      userKillChainBoardData.Value = value;
    }
    ServiceAnswer around = co_await ServicesClient::Request(
        "GET", "/v1/leaderboards/" + board + "/around/me?version=-1&skip=0&limit=1&select=username", nullptr, true);
    // An empty ranking ends the load like a failed request; it also keeps the index 0 below in
    // range. Name and value are already stored by then, the rank is not.
    if (!around.ok() || around.body["rankings"].empty()) {
      LogFailure("LeaderBoard", around);
      co_return;
    }
    // The service counts ranks from 0 and the record from 1, so 0 becomes 1 and a stored 0 still
    // means not loaded.
    const int rank = around.body["rankings"][0].value("rank", 0) + 1;
    (board == "kills" ? userBoardData.rankIndex : userKillChainBoardData.rankIndex) = rank;
    if (LeaderRankUIManager* ui = LeaderRankUIManager::Instance()) {
      if (board == "kills")
        ui->SetUserKillsMaxSelfData();
      else
        ui->SetUserKillsChainMaxSelfData();
    }
  }
}

// GetUserKillsMaxResult is not registered; LeaderRankUIManager calls it directly.
void LeaderBoard::Reflect(engine::TypeBuilder<LeaderBoard>& t) {
  t.Method("GetScoreBoardTop10", &LeaderBoard::GetScoreBoardTop10)
      .Method("GetKillChainMaxBoardTop10", &LeaderBoard::GetKillChainMaxBoardTop10)
      .Method("GetUserKillsChainMaxResult", &LeaderBoard::GetUserKillsChainMaxResult);
}
