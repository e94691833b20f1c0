// The factory with the game's own sabre soldier in the walled yard: a soldier brought in far beyond
// its template's pursuit distance still comes for the swordsman.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "combat/CharacterController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

using engine::Vector3;

namespace {

using testing_host::ReadFile;

// With no fixture there is no TearDown, so the body clears the links itself, before the host is
// built and again after the last check. The fixed seed makes each run draw the same numbers.
TEST(FactoryYard, ASoldierBroughtInAcrossTheYardPursuesTheSwordsman) {
  common::ResetLinks();
  engine::Random::InitState(3);
  testing_host::TestHost host;
  engine::Json doc = engine::Json::parse(ReadFile(std::string(GAME_TEST_DIR) + "/game/enemies/fixtures/yard.json"));
  // The container, the spawn point and the factory join the yard's data before it is loaded, so
  // the factory can name its spawn point by the path "/Spawn".
  doc["objects"].push_back(engine::Json::parse(R"({"name": "Enemies"})"));
  doc["objects"].push_back(engine::Json::parse(R"({"name": "Spawn", "position": [16, 16]})"));
  doc["objects"].push_back(engine::Json::parse(R"({"name": "Factory", "components": [{"type": "EnemyFactory",
      "enemyPrfabs": ["templates/sabre_soldier.json"], "enemyPositions": ["/Spawn"],
      "enemyProdueceNumber": 1, "enemyProdueceMaxNumber": 1, "enemyMaxNumber": 1,
      "enemyTime": 5, "enemyUnlockTime": 100, "enemyTypeNumber": 1}]})"));
  host.SceneFromText(doc.dump(), "factory_yard.json");
  engine::Transform* enemies = engine::GameObject::Find("Enemies")->transform();
  links::FakeLevelRun run;
  run.Install();
  // The factory's data names no container, so this link supplies it. It is installed before the
  // first Step, and so is in place when the first batch falls due.
  run.enemyList = [enemies] { return enemies; };

  host.Step(70);  // past the first batch at 1 s
  ASSERT_EQ(enemies->childCount(), 1);
  Enemy* soldier = enemies->GetChild(0)->GetComponent<Enemy>();
  ASSERT_NE(soldier, nullptr);
  const Vector3 player = CharacterController::Instance()->transform()->position();
  const float startDistance = (soldier->transform()->position() - player).magnitude();
  // The spawn point is about 22.6 units from the origin (16 times the root of 2). A pursuit
  // distance of 12 would not reach that far; ProduceEnemy sets it to 100.
  EXPECT_GT(startDistance, 20.0f) << "well beyond the template's own pursuit distance of 12";

  host.Step(120);
  EXPECT_EQ(soldier->state, EnemyState::pursuit);
  // The state alone would not prove movement, so the gap must also have closed by more than 2
  // units.
  EXPECT_LT((soldier->transform()->position() - player).magnitude(), startDistance - 2.0f);
  EXPECT_EQ(enemies->childCount(), 1) << "the cap of one holds the next batches";

  host.Step(360);
  EXPECT_EQ(enemies->childCount(), 1);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
  common::ResetLinks();
}

}  // namespace
