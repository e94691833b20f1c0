// Wake zones, doors of both kinds and the goal zone, driven by a swordsman stand-in walking into
// their trigger colliders.
#include <gtest/gtest.h>

#include <vector>

#include "TriggerYard.h"
#include "enemies/Door.h"
#include "enemies/EnemyTrigger.h"
#include "enemies/LevelTrigger.h"

using engine::Vector3;
using trigger_yard::TriggerYard;

namespace {

/// The door's turn about z in degrees, -180..180.
float DoorAngle(const Door* d) {
  const float z = d->transform()->localEulerAngles().z;
  return z > 180.0f ? z - 360.0f : z;
}

TEST_F(TriggerYard, AWakeZoneKeepsItsEnemiesDormantUntilTheSwordsmanStandsInItAndNeverPutsThemBack) {
  std::vector<Enemy*> listed = {StillEnemy("A"), StillEnemy("B")};
  Enemy* other = StillEnemy("Other");
  auto* zone = Zone("Wake", 0, 0)->AddComponent<EnemyTrigger>();
  for (Enemy* e : listed) zone->enemies.emplace_back(e);
  engine::GameObject* stranger = Visitor("Untagged", 0, 0);
  engine::GameObject* player = Visitor("Player", 10, 0);

  Run(0.5f);
  for (Enemy* e : listed) EXPECT_FALSE(e->isTrigger) << "dormant from the start, with a stranger inside";
  EXPECT_TRUE(other->isTrigger) << "enemies not listed are left alone";

  MoveTo(player, 0.5f, 0);
  Run(0.1f);
  for (Enemy* e : listed) EXPECT_TRUE(e->isTrigger);

  MoveTo(player, 10, 0);
  Run(0.5f);
  for (Enemy* e : listed) e->isTrigger = false;  // slept by something else: the zone no longer acts
  MoveTo(stranger, 0.2f, 0);
  Run(0.5f);
  for (Enemy* e : listed) EXPECT_FALSE(e->isTrigger) << "only the swordsman's presence wakes";

  for (Enemy* e : listed) e->isTrigger = true;
  Run(0.5f);
  for (Enemy* e : listed) EXPECT_TRUE(e->isTrigger) << "left by the player, they stay awake";
}

TEST_F(TriggerYard, AnAreaDoorOpensWhenTheSwordsmanEntersTurningToItsPoseOverItsTime) {
  auto* door = Zone("Door", 0, 0)->AddComponent<Door>();
  door->doorType = DoorType::area;
  door->openTime = 1.0f;
  door->rotation = Vector3(0, 0, 90);
  Visitor("Untagged", 0, 0);
  engine::GameObject* player = Visitor("Player", 10, 0);

  Run(1.5f);
  EXPECT_FLOAT_EQ(DoorAngle(door), 0.0f) << "a stranger does not open it";

  MoveTo(player, 0, 0);
  Run(0.5f);
  const float half = DoorAngle(door);
  EXPECT_GT(half, 10.0f);
  EXPECT_LT(half, 89.0f) << "still turning halfway through openTime";
  Run(0.75f);
  EXPECT_NEAR(DoorAngle(door), 90.0f, 0.01f);
}

TEST_F(TriggerYard, AnEnemyDoorOpensWhileAllItsEnemiesAreDeadAndKeepsRestartingItsTween) {
  struct Case {
    const char* name;
    int enemies;
  };
  for (Case c : {Case{"empty list", 0}, Case{"two enemies", 2}}) {
    SCOPED_TRACE(c.name);
    auto* door = engine::GameObject::Create("Door")->AddComponent<Door>();
    door->doorType = DoorType::enemy;
    door->openTime = 0.5f;
    door->rotation = Vector3(0, 0, -60);
    std::vector<Enemy*> enemies;
    for (int i = 0; i < c.enemies; ++i) {
      const std::string id = std::to_string(i);
      enemies.push_back(StillEnemy("E" + id));
      door->enemies.emplace_back(enemies.back());
    }
    if (!enemies.empty()) {
      Run(1.0f);
      EXPECT_FLOAT_EQ(DoorAngle(door), 0.0f) << "closed while any enemy lives";
      enemies[0]->isDie = true;
      Run(1.0f);
      EXPECT_FLOAT_EQ(DoorAngle(door), 0.0f) << "one of two dead is not enough";
      // The second one's body is already removed: a gone enemy is a dead one.
      engine::DestroyImmediate(enemies[1]->gameObject());
    }
    host.Step(2, trigger_yard::kFrame);  // the tween starts in the first frame and shows in the next
    EXPECT_LT(DoorAngle(door), -0.5f) << "turning from the first frame its condition holds";
    // Each frame's new tween starts from where the last one got to, so the pose is neared, not hit
    // at openTime.
    Run(2.0f);
    EXPECT_NEAR(DoorAngle(door), -60.0f, 0.01f);

    // No opened flag: pushed shut by hand, it swings open again on its own.
    door->transform()->set_localEulerAngles(Vector3::zero());
    Run(2.0f);
    EXPECT_NEAR(DoorAngle(door), -60.0f, 0.01f);
    engine::DestroyImmediate(door->gameObject());
  }
}

TEST_F(TriggerYard, TheGoalZoneEndsTheLevelOnceAndOnlyWhileEnemiesStillCount) {
  int enemyCount = 0;
  bool isSucceed = false;
  int succeeded = 0;
  links::FakeLevelRun run;
  run.Install();
  run.enemyCount = [&] { return enemyCount; };
  run.isSucceed = [&] { return isSucceed; };
  run.setSucceed = [&](bool b) { isSucceed = b; };
  run.levelSucceed = [&] {
    EXPECT_TRUE(isSucceed) << "isSucceed is set before LevelSucceed runs";
    ++succeeded;
  };
  Zone("Goal", 0, 0)->AddComponent<LevelTrigger>();
  engine::GameObject* player = Visitor("Player", 10, 0);
  engine::GameObject* stranger = Visitor("Untagged", 10, 5);
  auto enter = [&](engine::GameObject* who) {
    MoveTo(who, 0, 0);
    Run(0.1f);
    MoveTo(who, 10, who == player ? 0 : 5);
    Run(0.1f);
  };

  struct Step {
    const char* name;
    engine::GameObject** who;
    int count;
    bool succeededBefore;
    int expectSucceeded;
  };
  const Step steps[] = {
      {"a stranger", &stranger, 3, false, 0},
      {"the last enemy already died", &player, 0, false, 0},
      {"enemies left", &player, 3, false, 1},
      {"a second entry", &player, 3, true, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    enemyCount = s.count;
    EXPECT_EQ(isSucceed, s.succeededBefore);
    enter(*s.who);
    EXPECT_EQ(succeeded, s.expectSucceeded);
  }
}

}  // namespace
