// The props inside a level run (the level fixture scenes): the finish zone's success, the enemy
// factory filling the level's own container and stopping with the level, the title sequence hiding
// and giving back the level's interface.
#include <gtest/gtest.h>

#include "enemies/EnemyFactory.h"
#include "enemies/LevelTittle.h"
#include "enemies/LevelTrigger.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/level/LevelFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Runs the props against a real LevelManager instead of recorded links. The preference store is
// closed after the base SetUp and again after the base TearDown, so no test goes on using a store
// opened by another.
class LevelProps : public level_test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    engine::PlayerPrefs::Close();  // reopened in this test's data folder
  }
  void TearDown() override {
    LevelFixture::TearDown();
    engine::PlayerPrefs::Close();
  }
  /// The swordsman's trigger stand-in: a kinematic circle tagged "Player".
  static GameObject* PlayerAt(float x, float y) {
    GameObject* g = GameObject::Create("PlayerTrigger");
    g->set_tag("Player");
    g->transform()->set_position(Vector3(x, y, 0));
    // Kinematic and without gravity, the circle stays where it is put, so it meets a zone only
    // when a test moves it there.
    auto* rb = g->AddComponent<engine::Rigidbody2D>();
    rb->set_bodyType(engine::RigidbodyType2D::Kinematic);
    rb->set_gravityScale(0);
    g->AddComponent<engine::CircleCollider2D>()->set_radius(0.5f);
    return g;
  }
};

TEST_F(LevelProps, TheFinishZoneEndsTheRunInSuccessAtOnce) {
  LevelManager* l = Open("Level_1");
  ASSERT_NE(l, nullptr);
  GameObject* goal = GameObject::Create("Finish");
  goal->transform()->set_position(Vector3(30, 0, 0));
  auto* box = goal->AddComponent<engine::BoxCollider2D>();
  box->set_size(engine::Vector2(2, 2));
  box->set_isTrigger(true);
  goal->AddComponent<LevelTrigger>();
  GameObject* player = PlayerAt(20, 0);
  // The zone spans x 29 to 31 and the circle reaches only to 20.5, so these frames show that the
  // run does not succeed before the two touch.
  Run(0.2f);
  EXPECT_FALSE(l->isSucceed);

  player->transform()->set_position(Vector3(30, 0, 0));
  Run(0.1f);
  EXPECT_TRUE(l->isSucceed);
  EXPECT_TRUE(l->isLevelFinish);
  EXPECT_TRUE(Shown("Canvas/SucceedPanel"));
  // With enemies still counted, the success can only have come from the zone, not from clearing
  // the level.
  EXPECT_GT(l->EnemyCount, 0) << "the enemies were never killed";
}

TEST_F(LevelProps, TheFactoryFillsTheLevelsContainerAndStopsWhenTheLevelFails) {
  LevelManager* l = Open("Level_1");
  ASSERT_NE(l, nullptr);
  engine::Transform* enemies = FindAny("Enemies")->transform();
  // The level's container may already hold enemies, so the checks count from this number.
  const int before = enemies->childCount();
  auto* f = GameObject::Create("Factory")->AddComponent<EnemyFactory>();
  f->enemyPrfabs.push_back(engine::Template::FromText(
      "still.json", R"({"name": "Still", "components": [{"type": "Enemy", "enabled": false}]})"));
  f->enemyPositions.emplace_back(GameObject::Create("Spawn")->transform());
  // Start and maximum are both 2, which keeps the batch from growing. The unlock time of 100 s
  // lies beyond the test, and one template leaves a single kind to draw.
  f->enemyProdueceNumber = 2;
  f->enemyProdueceMaxNumber = 2;
  f->enemyMaxNumber = 100;
  f->enemyTime = 1;
  f->enemyUnlockTime = 100;
  f->enemyTypeNumber = 1;
  // The first batch comes at 1 s and the next is due at 2 s, so 1.1 s takes in exactly one. The
  // factory was given no list here; it takes the level's own.
  Run(1.1f);
  EXPECT_EQ(f->enemyList.get(), enemies);
  EXPECT_EQ(enemies->childCount(), before + 2);

  l->LevelFail();
  // At full speed, batches would fall due at 2, 3 and 4 s in this stretch and add six enemies if
  // the level did not hold production.
  Run(3.0f);
  EXPECT_TRUE(l->isStop);
  EXPECT_EQ(enemies->childCount(), before + 2);
}

TEST_F(LevelProps, TheTitleSequenceHidesTheInterfaceUntilItGivesTheControlsBack) {
  Open("Level_1");
  GameObject* g = GameObject::Create("Title");
  auto* director = g->AddComponent<engine::PlayableDirector>();
  // The director must not start by itself: LevelTittle finds it on the same object and decides
  // whether to play it. The signal's target "." is that object too, so the marker calls
  // PlayerReset on the title.
  director->playOnAwake = false;
  director->playableAsset = engine::TimelineAsset::FromJson("title.json", engine::Json::parse(R"({
      "duration": 2, "tracks": [{"type": "signal", "target": ".", "markers": [{"time": 1, "method": "PlayerReset"}]}]})"));
  g->AddComponent<LevelTittle>();
  Run(0.5f);
  EXPECT_FALSE(Shown("Canvas/HUD"));
  // This ends at 1.5 s, after the signal at 1 s but before the timeline's end at 2 s, so it is the
  // signal that brings the interface back.
  Run(1.0f);
  EXPECT_TRUE(Shown("Canvas/HUD"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Level_1"), 1);
}

}  // namespace
