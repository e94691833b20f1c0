#pragma once
// A walled yard with the swordsman at its centre, a navigation surface and an empty enemy container,
// for driving the enemy kinds from the game's own templates headlessly. The level run is not in the
// scene: a test that needs the kill counts installs them with CountKills().
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Facing.h"
#include "combat/CharacterController.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "enemies/FindEnemyScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider2D.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

namespace kinds_yard {

using testing_host::ReadFile;


/// Sits on the swordsman and notes every hazard ("Damage") that starts to touch him, by the enemy
/// its zone names: what his damage handling would take the hearts of.
class HazardProbe : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D* other) override {
    if (!other->CompareTag("Damage")) return;
    auto* link = other->GetComponent<FindEnemyScript>();
    hits.emplace_back(link ? link->GetEnemyScript() : nullptr);
  }
  std::vector<engine::Ref<Enemy>> hits;
};

class KindsYard : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    engine::Random::InitState(11);
    host.SceneFromText(ReadFile(std::string(GAME_TEST_DIR) + "/game/enemies/fixtures/kinds_yard.json"),
                       "kinds_yard.json");
    host.Step(2);  // the surface's first mesh, the swordsman's start
    player = CharacterController::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(TimeManager::Instance(), nullptr);
    ASSERT_TRUE(engine::FindObjectOfType<engine::NavMeshSurface>()->hasNavMesh());
    enemies = engine::GameObject::Find("Enemies")->transform();
    hazards = player->gameObject()->AddComponent<HazardProbe>();
  }
  void TearDown() override { common::ResetLinks(); }

  /// An enemy from `templatePath` at (x, y), facing `facing` degrees, under the enemy container.
  template <class T = Enemy>
  T* Spawn(const std::string& templatePath, float x, float y, float facing = 0.0f) {
    engine::GameObject* g = engine::Instantiate(engine::Template::Load(templatePath), engine::Vector3(x, y, 0),
                                                engine::Quaternion::Euler(0, 0, facing), enemies);
    return g->GetComponent<T>();
  }
  /// Stands in for the level run's counts: `start` enemies, one fewer at every death.
  void CountKills(int start) {
    alive = start;
    run.Install();
    run.enemyStartCount = [start] { return start; };
    run.enemyCount = [this] { return alive; };
    run.enemyDestroy = [this] { --alive; };
  }
  void PlacePlayer(float x, float y) { player->transform()->set_position(engine::Vector3(x, y, 0)); }
  /// Runs `seconds` of real time in 1/60 s frames.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  testing_host::TestHost host;
  links::FakeLevelRun run;  // the level run's counts, once CountKills stands in for them
  CharacterController* player = nullptr;
  engine::Transform* enemies = nullptr;
  HazardProbe* hazards = nullptr;
  int alive = 0;
};

}  // namespace kinds_yard
