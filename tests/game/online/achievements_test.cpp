// The goals as the store's achievements: a met goal reported by its id at once, the save's goals again
// when the achievement data is ready after a sign-in, and the start screen's panel with each goal's state,
// against the embedded services and a server on SQLite and on Redis.
#include "tests/game/online/OnlineFixture.h"

#include <algorithm>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "level/LevelGoalDB.h"
#include "level/LevelGoalManager.h"
#include "online/AchievementManager.h"
#include "online/AchievementPanel.h"

namespace online_test {
namespace {

using engine::GameObject;
using quorvel::scripts::contentDB::LevelGoalDB;

/// The sign-in managers and the achievements, with or without the save's manager, and the panel's list.
std::string AchievementScene(bool withSave) {
  json text = {{"type", "Text"}, {"text", ""}, {"fontSize", 30}, {"font", "ui"}};
  auto rect = json{{"type", "RectTransform"}, {"sizeDelta", {400, 40}}};
  json canvas{{"name", "Canvas"}, {"transform", rect}, {"components", {{{"type", "Canvas"}}}},
              {"children",
               {{{"name", "login status"}, {"transform", rect}, {"components", {text}}},
                {{"name", "antiaddiction"}, {"transform", rect}, {"components", {text}}},
                {{"name", "Panel"}, {"transform", rect}, {"active", false},
                 {"children", {{{"name", "List"}, {"transform", rect}},
                               {{"name", "Count"}, {"transform", rect}, {"components", {text}}}}}}}}};
  json objects = json::array(
      {canvas,
       {{"name", "Achievements"},
        {"components",
         {{{"type", "AchievementManager"}},
          {{"type", "AchievementPanel"}, {"panel", "/Canvas/Panel"}, {"list", "/Canvas/Panel/List"},
           {"itemPrefab", "templates/start_achievement_item.json"}, {"countText", "/Canvas/Panel/Count:Text"}}}}},
       {{"name", "TapLogin"}, {"components", {{{"type", "TapLoginManager"}}}}},
       {{"name", "TapTDS"}, {"components", {{{"type", "TapTDSUserManager"}}}}}});
  if (withSave) objects.push_back({{"name", "SaveLoad"}, {"components", {{{"type", "SaveLoadManager"}}}}});
  return json{{"objects", objects}}.dump();
}

class Achievements : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    LevelGoalDB::set_instance(nullptr);  // loaded again, and linked again after the fixture's reset of the links
  }
  /// The ids the service keeps for the signed-in player, sorted.
  std::vector<std::string> Kept() {
    ServiceAnswer a = ServicesClient::RequestNow("GET", "/v1/achievements/me", nullptr, true);
    EXPECT_EQ(a.status, 200) << a.body;
    std::vector<std::string> ids;
    for (const json& e : a.body["achievements"]) ids.push_back(e.value("id", ""));
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static std::string Id(int index) { return *LevelGoalDB::instance()->GoalId(index); }
  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

INSTANTIATE_TEST_SUITE_P(Stores, Achievements,
                         testing::Values(Backend::InProcess, Backend::SqliteServer, Backend::RedisServer), BackendName);

TEST_P(Achievements, MeetingAGoalReportsItsIdAtOnceAndLogsIt) {
  host.SceneFromText(AchievementScene(true));
  SignIn();
  host.Step(2);
  ASSERT_EQ(Kept(), std::vector<std::string>{});
  ASSERT_GE(LevelGoalDB::instance()->levelGoals.size(), 4u);
  LevelGoal goal = LevelGoalDB::instance()->levelGoals[3];  // a copy: the shared catalogue keeps its flags
  goal.completed = false;
  goal.Complete();
  EXPECT_TRUE(host.log().Contains("完成" + goal.id));
  host.Step(2);  // sent at the frame's end, answered the next
  EXPECT_EQ(Kept(), std::vector<std::string>{goal.id});
  EXPECT_TRUE(host.log().Contains("成就状态更新成功"));
  // The save that the goal's completion made reported it once more: the service still keeps it once.
  EXPECT_EQ(SaveLoadManager::currentData.finishedAchievement, std::vector<int>{3});
}

TEST_P(Achievements, ANewDeviceWithThreeGoalsInItsSaveReportsThemWhenTheDataIsReady) {
  // The save came with the player (a copied record); this device has never signed in.
  PlayerData d;
  d.finishedAchievement = {0, 1, 2};
  {
    std::ofstream out(SaveLoadManager::PathFor(SaveLoadManager::kFileName));
    out << d.ToText();
  }
  host.SceneFromText(AchievementScene(true));
  // The load's reports before any sign-in go nowhere: there is no one to report for yet.
  host.Step(1);
  SignIn();
  ASSERT_TRUE(host.StepUntil([&] { return host.log().Contains("成就SDK 初始化成功"); }, 10));
  host.Step(2);
  EXPECT_EQ(Kept(), Sorted({Id(0), Id(1), Id(2)}));
  EXPECT_EQ(std::count_if(host.log().lines().begin(), host.log().lines().end(),
                          [](const engine::LogLine& l) { return l.text == "成就状态更新成功"; }),
            3);
  EXPECT_FALSE(host.log().Contains("成就状态更新失败"));
}

TEST_P(Achievements, WithoutASaveManagerTheDataReadyEventOnlyLogs) {
  SaveLoadManager::currentData.finishedAchievement = {0, 1};
  host.SceneFromText(AchievementScene(false));
  SignIn();
  ASSERT_TRUE(host.StepUntil([&] { return host.log().Contains("成就SDK 初始化成功"); }, 10));
  host.Step(3);
  EXPECT_FALSE(host.log().Contains("checkAch"));
  EXPECT_FALSE(host.log().Contains("完成"));
  EXPECT_EQ(Kept(), std::vector<std::string>{});
}

TEST_P(Achievements, ThePanelListsEveryGoalReachedMetButNotYetReportedOrOpen) {
  host.SceneFromText(AchievementScene(false));
  SignIn();
  host.Step(2);
  // The service heard of goal 0; the save has met goals 0 and 1.
  ASSERT_EQ(ServicesClient::RequestNow("POST", "/v1/achievements", json{{"ids", {Id(0)}}}, true).status, 200);
  SaveLoadManager::currentData.finishedAchievement = {0, 1};
  AchievementManager::Instance()->Page();
  AchievementPanel* panel = AchievementPanel::Instance();
  ASSERT_TRUE(GameObject::Find("/Canvas/Panel")->activeSelf());
  host.Step(2);
  const size_t all = LevelGoalDB::instance()->levelGoals.size();
  ASSERT_EQ(panel->states().size(), all);
  using S = AchievementPanel::State;
  EXPECT_EQ(panel->states()[0], S::Reached);
  EXPECT_EQ(panel->states()[1], S::Pending);
  EXPECT_EQ(std::count(panel->states().begin(), panel->states().end(), S::Open), static_cast<long>(all - 2));
  engine::Transform* list = GameObject::Find("/Canvas/Panel/List")->transform();
  size_t rows = 0;
  for (engine::Transform* c : list->children())
    if (!c->gameObject()->IsDestroyPending()) ++rows;
  EXPECT_EQ(rows, all);
  auto state = [&](size_t i) {
    std::vector<engine::Transform*> live;
    for (engine::Transform* c : list->children())
      if (!c->gameObject()->IsDestroyPending()) live.push_back(c);
    return live[i]->Find("State")->gameObject()->GetComponent<engine::ui::Text>()->text();
  };
  EXPECT_EQ(state(0), "已达成　" + AchievementPanel::LocalDay(services_test::WallMs()));
  EXPECT_EQ(state(1), "已完成　待同步");
  EXPECT_EQ(state(2), "未达成");
  EXPECT_EQ(GameObject::Find("/Canvas/Panel/Count")->GetComponent<engine::ui::Text>()->text(),
            "2 / " + std::to_string(all));
}

TEST_P(Achievements, InTheEndlessLevelAGoalMetByTheRunReachesTheServiceAtOnce) {
  engine::SceneManager::LoadScene("Endless");
  host.Step(1);
  SignIn();
  host.Step(3);
  ASSERT_EQ(Kept(), std::vector<std::string>{});
  const LevelGoal& first = LevelGoalDB::instance()->levelGoals[0];
  ASSERT_EQ(first.type, LevelGoalType::KillAmount);
  // The run's kills reach the first goal's amount: the tracker's next frame completes it.
  LevelGoalManager::Instance()->killAmount = static_cast<int>(first.amount);
  host.Step(1);
  EXPECT_TRUE(host.log().Contains("完成" + first.id));
  host.Step(2);
  EXPECT_EQ(Kept(), std::vector<std::string>{first.id});
}

TEST_P(Achievements, FetchLogsTheTitlesOfTheLocalAndTheServerList) {
  host.SceneFromText(AchievementScene(false));
  SignIn();
  host.Step(2);
  ASSERT_EQ(ServicesClient::RequestNow("POST", "/v1/achievements", json{{"ids", {Id(2)}}}, true).status, 200);
  const_cast<engine::Debug::Capture&>(host.log()).Clear();
  AchievementManager::Instance()->Fetch();
  host.Step(2);
  const auto& goals = LevelGoalDB::instance()->levelGoals;
  auto times = [&](const std::string& title) {
    return std::count_if(host.log().lines().begin(), host.log().lines().end(),
                         [&](const engine::LogLine& l) { return l.text == title; });
  };
  EXPECT_EQ(times(goals[2].name), 2);  // in the catalogue, and reached at the service
  EXPECT_EQ(times(goals[0].name), 1);  // in the catalogue only
  EXPECT_EQ(host.log().lines().size(), goals.size() + 1);
}

}  // namespace
}  // namespace online_test
