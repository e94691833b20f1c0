#pragma once
// A walled hall 24 x 16 with the swordsman and the game's boss (templates/boss.json), for driving the
// boss headlessly. The boss is dormant until a test wakes it (isTrigger), so each test sets up the
// moment it is about; the level run is a fake link that counts the deaths.
#include <gtest/gtest.h>

#include <string>

#include "combat/BossController.h"
#include "combat/BossEnemy.h"
#include "combat/CharacterController.h"
#include "combat/PlayerAnimControl.h"
#include "common/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

namespace boss_hall {

class BossHall : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    engine::Random::InitState(11);
    run.enemyDestroy = [this] { ++deaths; };
    run.Install();
    host.SceneFromText(testing_host::ReadFile(std::string(GAME_TEST_DIR) + "/game/boss/fixtures/hall.json"),
                       "hall.json");
    host.Step(2);
    player = CharacterController::Instance();
    clocks = TimeManager::Instance();
    boss = engine::FindObjectOfType<BossEnemy>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(boss, nullptr);
    bc = boss->bc.get();
    ASSERT_NE(bc, nullptr);
    // Each test wakes the boss when it wants its state machine.
    boss->isTrigger = false;
    // Past the controller's first inInterval, so a charge may begin.
    Run(1.1f);
  }
  void TearDown() override {
    engine::Time::timeScale = 1.0f;
    common::ResetLinks();
  }

  void PlacePlayer(float x, float y) {
    player->transform()->set_position(engine::Vector3(x, y, 0));
    engine::Physics2D::SyncTransforms();
  }
  void PlaceBoss(float x, float y) {
    boss->transform()->set_position(engine::Vector3(x, y, 0));
    engine::Physics2D::SyncTransforms();
  }
  /// Runs `seconds` of real time in 1/60 s frames.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
  /// Hats the boss's figure shows.
  int HatsShown() const {
    int n = 0;
    for (const auto& h : boss->playerAnimControl->hatList)
      if (h && h->activeSelf()) ++n;
    return n;
  }
  bool Logged(const std::string& text) const { return host.log().Contains(text); }
  size_t CountLogged(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : host.log().lines())
      if (l.text == text) ++n;
    return n;
  }

  testing_host::TestHost host;
  links::FakeLevelRun run;
  int deaths = 0;
  CharacterController* player = nullptr;
  TimeManager* clocks = nullptr;
  BossEnemy* boss = nullptr;
  BossController* bc = nullptr;
};

}  // namespace boss_hall
