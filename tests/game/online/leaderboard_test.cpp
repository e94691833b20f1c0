// The cloud leaderboards as a player meets them: the endless run's upload, the leaderboard screen's
// rows and the own rank, against the embedded services and a server on SQLite and on Redis.
#include "tests/game/online/OnlineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "level/LevelManager.h"
#include "online/LeaderBoard.h"
#include "online/LeaderRankItem.h"
#include "online/LeaderRankUIManager.h"

namespace online_test {
namespace {

using engine::GameObject;
using engine::ui::Text;

json Rect() {
  return {{"type", "RectTransform"}, {"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"pivot", {0.5, 0.5}},
          {"sizeDelta", {80, 300}}, {"anchoredPosition", {0, 0}}};
}
json TextObject(const std::string& name, const std::string& text, bool vertical = false) {
  json components = json::array({{{"type", "Text"}, {"text", text}, {"fontSize", 30}, {"font", "ui"}}});
  if (vertical) components.push_back({{"type", "VerticalText"}});
  return {{"name", name}, {"transform", Rect()}, {"components", components}, {"children", json::array()}};
}
json Row(const std::string& path, const std::string& name) {
  const std::string p = path + "/" + name;
  return {{"name", name},
          {"transform", Rect()},
          {"components", {{{"type", "LeaderRankItem"}, {"textUI_index", p + "/Index:Text"}, {"textUI_name", p + "/Name:Text"},
                           {"textUI_killNumble", p + "/Value:Text"}}}},
          {"children", {TextObject("Index", "-"), TextObject("Name", "载入中", true), TextObject("Value", "-")}}};
}
/// A leaderboard screen: ten rows a board and the player's own row of each, with the sign-in managers.
std::string ScreenScene() {
  json kills = json::array(), combo = json::array();
  for (int i = 0; i < 10; ++i) {
    kills.push_back(Row("/Canvas/Kills", "Row" + std::to_string(i)));
    combo.push_back(Row("/Canvas/Combo", "Row" + std::to_string(i)));
  }
  json canvas{{"name", "Canvas"}, {"transform", Rect()}, {"components", {{{"type", "Canvas"}}}},
              {"children", {{{"name", "Kills"}, {"transform", Rect()}, {"children", kills}},
                            {{"name", "Combo"}, {"transform", Rect()}, {"children", combo}},
                            Row("/Canvas", "SelfKills"), Row("/Canvas", "SelfCombo"),
                            TextObject("login status", "未登录"), TextObject("antiaddiction", "")}}};
  json scene{{"objects",
              {canvas,
               {{"name", "Save"}, {"components", {{{"type", "SaveLoadManager"}}}}},
               {{"name", "TapLogin"}, {"components", {{{"type", "TapLoginManager"}}}}},
               {{"name", "TapTDS"}, {"components", {{{"type", "TapTDSUserManager"}}}}},
               {{"name", "LeaderBoard"}, {"components", {{{"type", "LeaderBoard"}}}}},
               {{"name", "Ranks"},
                {"components", {{{"type", "LeaderRankUIManager"}, {"rankList", "/Canvas/Kills"},
                                 {"selfRankItem", "/Canvas/SelfKills:LeaderRankItem"},
                                 {"rankKillChainList", "/Canvas/Combo"},
                                 {"selfRankKillChainItem", "/Canvas/SelfCombo:LeaderRankItem"}}}}}}}};
  return scene.dump();
}

std::string TextOf(const std::string& path) {
  GameObject* o = GameObject::Find(path);
  return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text() : "<missing " + path + ">";
}

class Leaderboards : public OnlineFixture {
 protected:
  void OpenEndless() {
    engine::SceneManager::LoadScene("Endless");
    host.Step(2);
    SignIn();
    host.Step(10);  // the own entry and the run token, asked for as the run started
    level = LevelManager::Instance();
    ASSERT_NE(level, nullptr);
  }
  std::string OwnId() { return TapTDSUserManager::Instance()->objectId; }
  int OnBoard(const std::string& board, const std::string& id) {
    for (const auto& [who, value] : Top(board))
      if (who == id) return value;
    return -1;
  }
  LevelManager* level = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Stores, Leaderboards,
                         testing::Values(Backend::InProcess, Backend::SqliteServer, Backend::RedisServer), BackendName);

TEST_P(Leaderboards, AFirstEndlessRunUploadsBothBestsAndShowsTheNewScoreMark) {
  OpenEndless();
  EXPECT_EQ(SaveLoadManager::currentData.endlessLevelMaxKill, -1);
  EXPECT_EQ(LeaderBoard::userBoardData.rankIndex, 0) << "no entry yet";
  EXPECT_FALSE(LeaderBoard::Instance()->runToken.empty()) << "the run's token was issued as it started";
  common::Link<common::ILeaderboard>::Get()->UpdateScore(12, 5);
  EXPECT_TRUE(level->newScore->activeSelf());
  EXPECT_EQ(SaveLoadManager::currentData.endlessLevelMaxKill, 12);
  EXPECT_EQ(SaveLoadManager::currentData.endlessComboKill, 5);
  host.Step(5);
  EXPECT_EQ(OnBoard("kills", OwnId()), 12);
  EXPECT_EQ(OnBoard("combo", OwnId()), 5);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_P(Leaderboards, ARunBelowTheSavedBestUploadsOnlyANewStreakOrNothing) {
  OpenEndless();
  // The record the level loaded holds bests of 20 kills and a streak of 3.
  SaveLoadManager::currentData.endlessLevelMaxKill = 20;
  SaveLoadManager::currentData.endlessComboKill = 3;
  LeaderBoard::Instance()->UpdateScore(12, 5);
  EXPECT_FALSE(level->newScore->activeSelf()) << "the kills are no record";
  host.Step(5);
  EXPECT_EQ(OnBoard("kills", OwnId()), -1);
  EXPECT_EQ(OnBoard("combo", OwnId()), 5);
  EXPECT_EQ(SaveLoadManager::currentData.endlessComboKill, 5);

  // The next run beats neither best: its upload is the empty map, which changes nothing.
  engine::SceneManager::LoadScene("Endless");
  host.Step(12);
  SaveLoadManager::currentData.endlessLevelMaxKill = 20;
  SaveLoadManager::currentData.endlessComboKill = 5;
  LeaderBoard::Instance()->UpdateScore(12, 2);
  host.Step(5);
  EXPECT_EQ(OnBoard("combo", OwnId()), 5);
  EXPECT_EQ(Top("kills").size(), 0u);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_P(Leaderboards, ARunThatBeatsTheSavedBestButNotTheCloudOneUploadsNothingForThatBoard) {
  OpenEndless();
  LeaderBoard::Instance()->UpdateScore(18, 4);
  host.Step(5);
  // A new record on this machine (the save was wiped), but the cloud holds 18.
  engine::SceneManager::LoadScene("Endless");
  host.Step(12);
  SaveLoadManager::currentData = PlayerData();
  EXPECT_EQ(LeaderBoard::userBoardData.Value, 18) << "the own entry was loaded as the run started";
  EXPECT_EQ(LeaderBoard::userBoardData.rankIndex, 1);
  LeaderBoard::Instance()->UpdateScore(15, 6);
  EXPECT_FALSE(LevelManager::Instance()->newScore->activeSelf());
  EXPECT_EQ(SaveLoadManager::currentData.endlessLevelMaxKill, -1) << "the saved best is kept";
  host.Step(5);
  EXPECT_EQ(OnBoard("kills", OwnId()), 18);
  EXPECT_EQ(OnBoard("combo", OwnId()), 6);
  EXPECT_EQ(SaveLoadManager::currentData.endlessComboKill, 6);
}

TEST_P(Leaderboards, TheScreenFillsThreeRankingsAndLeavesTheOtherSeatsVacant) {
  OtherPlayer(9, 2);
  OtherPlayer(14, 7);
  OtherPlayer(11, 3);
  LeaderBoard::userBoardData.Value = 99;  // left by an earlier scene
  host.SceneFromText(ScreenScene());
  host.Step(1);
  // Before any load completes the own records are the defaults (the screen's start reset them) and the
  // own rows keep the scene's text.
  EXPECT_EQ(LeaderBoard::userBoardData.rankIndex, 0);
  EXPECT_EQ(LeaderBoard::userBoardData.Username, "无记录");
  EXPECT_EQ(LeaderBoard::userBoardData.Value, 0);
  EXPECT_EQ(TextOf("/Canvas/SelfKills/Name"), "载入中");
  SignIn();
  LeaderRankUIManager::Instance()->ReadDataAll();
  host.Step(20);
  const int expected[] = {14, 11, 9};
  for (int i = 0; i < 10; ++i) {
    const std::string row = "/Canvas/Kills/Row" + std::to_string(i);
    SCOPED_TRACE(row);
    EXPECT_EQ(TextOf(row + "/Index"), std::to_string(i + 1));
    // Anonymous players have no nickname: their names are empty.
    EXPECT_EQ(TextOf(row + "/Name"), i < 3 ? "" : "席位暂缺");
    EXPECT_EQ(TextOf(row + "/Value"), std::to_string(i < 3 ? expected[i] : 0));
  }
  EXPECT_EQ(TextOf("/Canvas/Combo/Row0/Value"), "7");
  EXPECT_EQ(TextOf("/Canvas/Combo/Row3/Name"), "席位暂缺");
  // The player has no entry: the own rows stay as the scene set them.
  EXPECT_EQ(TextOf("/Canvas/SelfKills/Name"), "载入中");
  EXPECT_EQ(TextOf("/Canvas/SelfKills/Index"), "-");
  EXPECT_EQ(LeaderBoard::leaderBoardDatas.size(), 3u);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_P(Leaderboards, TheOwnRowShowsTheRankCountedFromOne) {
  host.SceneFromText(ScreenScene());
  SignIn();
  const std::string nickname = TapTDSUserManager::Instance()->currentUser->nickname.value_or("");
  EXPECT_FALSE(nickname.empty());
  // The device's player is first on the kills board and third on the streak board.
  ServiceAnswer run = ServicesClient::RequestNow("POST", "/v1/runs", json::object(), true);
  ASSERT_EQ(ServicesClient::RequestNow("POST", "/v1/statistics",
                                       json{{"runToken", run.body["runToken"]}, {"runSeconds", 0},
                                            {"statistics", {{"kills", 18}, {"combo", 4}}}},
                                       true).status, 200);
  OtherPlayer(10, 9);
  OtherPlayer(12, 6);
  LeaderRankUIManager::Instance()->ReadDataAll();
  host.Step(20);
  EXPECT_EQ(TextOf("/Canvas/SelfKills/Index"), "1");
  EXPECT_EQ(TextOf("/Canvas/SelfKills/Name"), nickname);
  EXPECT_EQ(TextOf("/Canvas/SelfKills/Value"), "18");
  EXPECT_EQ(TextOf("/Canvas/SelfCombo/Index"), "3");
  EXPECT_EQ(TextOf("/Canvas/SelfCombo/Value"), "4");
  EXPECT_EQ(TextOf("/Canvas/Kills/Row0/Name"), nickname);
  EXPECT_TRUE(host.log().Contains("测试1" + nickname + "18"));
  EXPECT_TRUE(host.log().Contains(TapTDSUserManager::Instance()->objectId + "_" + nickname + ":18"));
}

}  // namespace
}  // namespace online_test
