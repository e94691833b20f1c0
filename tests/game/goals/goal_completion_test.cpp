// Completing a goal: reported, recorded, paid once and saved; shown in place on the endless HUD when
// it is the displayed goal, or as a pop-up that goes after five seconds; goals met together pop up one
// after another.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "goal_fixture.h"
#include "level/MissionDisplay.h"
#include "level/MissionPopupQueue.h"

using namespace engine;
using goal_test::Catalogue;
using goal_test::GoalScene;
using goal_test::LevelGoalDB;

namespace {

class MissionTest : public GoalScene {
 protected:
  /// Three goals: 20 kills (the first open one, on the HUD), one bounce, and one far away.
  void StartEndless(std::vector<int> finished = {}) {
    BuildMissionDisplay(2);
    LevelGoalDB::set_instance(
        Catalogue({"kills,初试锋芒,斩敌二十,单局杀敌数,,,20,20", "wall,踏壁惊鸿,借墙一次,单局弹墙次数,,,5,1",
                   "far,万人敌,累计斩敌一万,累计杀敌数,,,500,10000"}));
    level.endless = true;
    level.Install();
    tracker = GameObject::Create("LevelGoalManager")->AddComponent<LevelGoalManager>();
    host.Step(1);  // the record loads, the tracker starts
    record().finishedAchievement = std::move(finished);
    links::StartLevelMission();  // as the level run does at the endless level's start
  }
  static std::string TextOf(const Ref<ui::Text>& t) { return t ? t->text() : "<none>"; }
  std::vector<MissionItem*> Popups() const {
    std::vector<MissionItem*> out;
    for (Transform* c : level.missionList->children())
      if (auto* m = c->gameObject()->GetComponent<MissionItem>()) out.push_back(m);
    return out;
  }
};

TEST_F(MissionTest, TheHudShowsTheFirstOpenGoal) {
  StartEndless({0});  // the first goal was met in an earlier run
  EXPECT_TRUE(goals()[0].completed);
  EXPECT_FALSE(goals()[1].completed);
  EXPECT_EQ(level.missionIndex, 1);
  for (auto& ref : level.endlessLevelMission) {
    MissionItem* item = ref.get();
    EXPECT_FALSE(item->isFinish);
    EXPECT_EQ(TextOf(item->Title), "踏壁惊鸿");
    EXPECT_EQ(TextOf(item->Summary), "借墙一次");
    EXPECT_EQ(TextOf(item->Reward), "5");
    ASSERT_TRUE(item->Icon);
    EXPECT_EQ(item->Icon->sprite(), item->isFinishImage[0]);
  }
}

TEST_F(MissionTest, WithEveryGoalDoneTheHudShowsTheLastOneCompleted) {
  StartEndless({0, 1, 2});
  EXPECT_EQ(level.missionIndex, 2);
  MissionItem* item = level.endlessLevelMission[0].get();
  EXPECT_TRUE(item->isFinish);
  EXPECT_EQ(TextOf(item->Title), "万人敌");
  EXPECT_EQ(item->Icon->sprite(), item->isFinishImage[1]);
  host.Step(30);
  EXPECT_TRUE(record().finishedAchievement == (std::vector<int>{0, 1, 2}));
}

TEST_F(MissionTest, CompletingTheHudGoalPaysOnceSavesAndUpdatesTheHudInPlace) {
  StartEndless();
  ASSERT_EQ(level.missionIndex, 0);
  const int coins = record().coins;
  links::KillEnemyCount(20, {});  // pays 20 coins for the kills
  host.Step(1);

  EXPECT_TRUE(goals()[0].completed);
  EXPECT_EQ(record().coins, coins + 20 + 20);
  EXPECT_EQ(level.killMission, 20);
  EXPECT_EQ(record().finishedAchievement, (std::vector<int>{0}));
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front(), "kills");
  EXPECT_TRUE(host.log().Contains("完成任务：0-初试锋芒"));
  // Saved at once.
  const auto file = SavedFile();
  EXPECT_EQ(file["coins"], coins + 40);
  EXPECT_EQ(file["finishedAchievement"], nlohmann::json::parse("[0]"));

  // The HUD shows the same goal, now completed, and stretches to catch the eye; no pop-up.
  for (auto& ref : level.endlessLevelMission) {
    MissionItem* item = ref.get();
    EXPECT_TRUE(item->isFinish);
    EXPECT_EQ(TextOf(item->Title), "初试锋芒");
    EXPECT_EQ(item->Icon->sprite(), item->isFinishImage[1]);
  }
  EXPECT_TRUE(Popups().empty());
  Transform* hud = level.endlessLevelMission[0]->transform();
  host.Step(6);  // 0.1 s: the stretch's widest
  EXPECT_NEAR(hud->localScale().x, 1.5f, 0.05f);
  EXPECT_FLOAT_EQ(hud->localScale().y, 1.0f);
  host.Step(12);
  EXPECT_EQ(hud->localScale(), Vector3::one());

  // Never paid twice, however long the measure stays above the amount.
  links::KillEnemyCount(5, {});
  host.Step(120);
  EXPECT_EQ(record().coins, coins + 40 + 5);
  EXPECT_EQ(level.killMission, 20);
  EXPECT_EQ(record().finishedAchievement, (std::vector<int>{0}));
  EXPECT_EQ(level.missionIndex, 0);  // the HUD stays on that goal for the rest of the run
}

TEST_F(MissionTest, AnotherGoalPopsUpForFiveSeconds) {
  StartEndless();
  const int coins = record().coins;
  links::Bounce();
  host.Step(1);
  EXPECT_TRUE(goals()[1].completed);
  EXPECT_EQ(record().coins, coins + 5);
  EXPECT_EQ(record().finishedAchievement, (std::vector<int>{1}));
  EXPECT_TRUE(host.log().Contains("完成任务：1-踏壁惊鸿"));

  // The HUD keeps showing the open goal.
  EXPECT_FALSE(level.endlessLevelMission[0]->isFinish);
  EXPECT_EQ(TextOf(level.endlessLevelMission[0]->Title), "初试锋芒");
  auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  MissionItem* popup = popups[0];
  EXPECT_TRUE(popup->isFinish);
  EXPECT_EQ(TextOf(popup->Title), "踏壁惊鸿");
  EXPECT_EQ(TextOf(popup->Summary), "借墙一次");
  EXPECT_EQ(TextOf(popup->Reward), "5");
  Ref<GameObject> shown(popup->gameObject());

  // Five seconds of scaled time, a pause in between (the pop-up waits with the game).
  host.Step(150);  // 2.5 s
  Time::timeScale = 0.0f;
  host.Step(300);
  Time::timeScale = 1.0f;
  EXPECT_TRUE(shown);
  host.Step(148);  // just short of 5 s
  EXPECT_TRUE(shown);
  host.Step(4);
  EXPECT_FALSE(shown);
}

TEST_F(MissionTest, GoalsMetTogetherPopUpOneAtATimeSlidingFromTheTopEdge) {
  StartEndless();
  goals()[1].completed = goals()[2].completed = true;
  MissionDisplay::UpdateMission(goals()[1]);
  MissionDisplay::UpdateMission(goals()[2]);
  // The first comes at once, from out of sight above the list's top edge; the second waits.
  auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(TextOf(popups[0]->Title), "踏壁惊鸿");
  Ref<GameObject> first(popups[0]->gameObject());
  auto* rt = dynamic_cast<ui::RectTransform*>(first->transform());
  ASSERT_NE(rt, nullptr);
  const float h = rt->sizeDelta().y;
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, h);
  EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 1.0f));
  EXPECT_EQ(rt->pivot(), Vector2(0.5f, 1.0f));
  host.Step(30);  // 0.5 s: slid down, hanging from the top edge
  EXPECT_NEAR(rt->anchoredPosition().y, 0.0f, 1e-3f);

  // With another waiting it leaves after 2.5 s, sliding back up, and the next takes its place alone.
  host.Step(120);  // 2.5 s less a frame
  ASSERT_TRUE(first);
  EXPECT_GT(rt->anchoredPosition().y, 0.5f * h);
  EXPECT_EQ(Popups().size(), 1u);
  host.Step(1);
  EXPECT_FALSE(first);
  popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(TextOf(popups[0]->Title), "万人敌");
  Ref<GameObject> second(popups[0]->gameObject());

  // None waits behind the last: it stays its full five seconds.
  host.Step(299);
  EXPECT_TRUE(second);
  host.Step(2);
  EXPECT_FALSE(second);
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(MissionPopupQueue::Of(level.missionList.get())->waiting(), 0);
}

TEST_F(MissionTest, AGoalTheRecordAlreadyListsIsNotPaidAgain) {
  StartEndless();
  // The record gained goal 1 after the flags were read (as from another device's save).
  record().finishedAchievement = {1};
  const int coins = record().coins;
  links::Bounce();
  host.Step(1);
  EXPECT_TRUE(goals()[1].completed);
  EXPECT_EQ(record().coins, coins);
  EXPECT_EQ(record().finishedAchievement, (std::vector<int>{1}));
  EXPECT_TRUE(Popups().empty());
}

TEST_F(MissionTest, CompletedGoalsAreKeptInOrder) {
  StartEndless();
  record().finishedAchievement = {0, 2};
  goals()[0].completed = goals()[2].completed = true;
  links::Bounce();
  host.Step(1);
  EXPECT_EQ(record().finishedAchievement, (std::vector<int>{0, 1, 2}));
}

TEST_F(GoalScene, MissionItemShowsWhatItHolds) {
  auto* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  GameObject* g = Instantiate(Template::Load("templates/mission_item.json"), canvas->transform());
  auto* item = g->GetComponent<MissionItem>();
  ASSERT_TRUE(item->Icon && item->Title && item->Summary && item->Reward);
  ASSERT_EQ(item->isFinishImage.size(), 2u);

  item->item_reward = 30;
  item->SetMissonItem(false, "断刀", "斩杀刀兵十人");  // the reward keeps its value
  EXPECT_EQ(item->Title->text(), "断刀");
  EXPECT_EQ(item->Summary->text(), "斩杀刀兵十人");
  EXPECT_EQ(item->Reward->text(), "30");
  EXPECT_EQ(item->Icon->sprite(), item->isFinishImage[0]);

  // Completed without the stretch: the scale stays.
  item->isAnimePlay = false;
  item->SetMissonItem(true, "断刀", "斩杀刀兵十人", 40);
  EXPECT_EQ(item->Reward->text(), "40");
  EXPECT_EQ(item->Icon->sprite(), item->isFinishImage[1]);
  host.Step(3);
  EXPECT_EQ(g->transform()->localScale(), Vector3::one());

  // With it, from a smaller scale: x to 1.5 and back to the item's own scale.
  item->isAnimePlay = true;
  g->transform()->set_localScale({0.8f, 0.8f, 0.8f});
  item->SetMissonItem();
  host.Step(7);
  EXPECT_NEAR(g->transform()->localScale().x, 1.5f, 0.05f);
  EXPECT_FLOAT_EQ(g->transform()->localScale().y, 0.8f);
  host.Step(12);
  EXPECT_EQ(g->transform()->localScale(), Vector3(0.8f, 0.8f, 0.8f));

  // Every reference may be missing.
  item->Icon.reset();
  item->Title.reset();
  item->Summary.reset();
  item->Reward.reset();
  item->isFinishImage.clear();
  item->SetMissonItem(false, "x", "y", 1);
  EXPECT_EQ(item->item_Title, "x");
}

}  // namespace
