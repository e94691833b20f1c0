#pragma once
// A walled yard with the swordsman at its centre and a navigation surface, for driving sabre soldiers
// (the game's own template) headlessly. The counts and fade time of the level run are links the tests
// set; without them an enemy's death is counted nowhere and its body stays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Facing.h"
#include "combat/CharacterController.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSurface.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

namespace enemy_yard {

using testing_host::ReadFile;


class EnemyYard : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    engine::Random::InitState(7);
    host.SceneFromText(ReadFile(std::string(GAME_TEST_DIR) + "/game/enemies/fixtures/yard.json"), "yard.json");
    host.Step(2);  // the surface's first mesh, the swordsman's start
    player = CharacterController::Instance();
    clocks = TimeManager::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(clocks, nullptr);
    ASSERT_TRUE(engine::FindObjectOfType<engine::NavMeshSurface>()->hasNavMesh());
    // The swings here are about the soldier; a swordsman who took them would shove him away.
    player->cantHurt = true;
  }
  void TearDown() override { common::ResetLinks(); }

  /// A sabre soldier from the game's template at (x, y) facing `facing` degrees; `type` replaces its
  /// Enemy component by a registered subclass.
  Enemy* Spawn(float x, float y, float facing, const std::string& type = "Enemy") {
    engine::TemplateRef t = engine::Template::Load("templates/sabre_soldier.json");
    if (type != "Enemy") {
      std::string text = t->data().dump();
      for (const std::string& from : {std::string("\"type\":\"Enemy\""), std::string(":Enemy\"")}) {
        const std::string to = from == ":Enemy\"" ? ":" + type + "\"" : "\"type\":\"" + type + "\"";
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
          text.replace(at, from.size(), to);
      }
      t = engine::Template::FromText("templates/sabre_soldier.json", text);
    }
    engine::GameObject* g = engine::Instantiate(t, engine::Vector3(x, y, 0), engine::Quaternion::Euler(0, 0, facing));
    return g->GetComponent<Enemy>();
  }
  void PlacePlayer(float x, float y) { player->transform()->set_position(engine::Vector3(x, y, 0)); }
  /// Runs `seconds` of real time in 1/60 s frames.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  testing_host::TestHost host;
  CharacterController* player = nullptr;
  TimeManager* clocks = nullptr;
};

}  // namespace enemy_yard
