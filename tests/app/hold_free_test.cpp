// Hold-free aiming in the first level, driven by an input script as a player's hand: a tap, a second
// of waiting, and a tap dash the same path as a press held for that second, to the same end place and
// the same strikes; without the assist the two taps are two short dashes, which is how the assist is seen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/CharacterController.h"
#include "combat/CombatDump.h"
#include "common/Link.h"
#include "engine/app/Application.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "enemies/Enemy.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "settings/SettingManager.h"
#include "level/LevelManager.h"
#include "save/SaveLoadManager.h"

using namespace engine;

namespace {

constexpr const char* kTarget = "/MainCanvas/HUD/Hearts";  // takes no pointer: a press there is the world's

struct Outcome {
  Json player, enemies;
  int dashes = 0;
};

class HoldFree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_host::OpenHeadlessWindow());
  }
  void TearDown() override {
    SceneManager::UnloadAll();
    common::ResetLinks();
    Time::timeScale = 1;
    Window::Close();
  }

  /// Level_1 played for five seconds under `script`, with or without the assist. One sabre soldier is
  /// moved two units along the aim, so the dash has a strike to make, and every soldier is held still.
  Outcome Play(const std::string& script, bool holdFree) {
    common::ResetLinks();
    SaveLoadManager::currentData = PlayerData();
    PlayerPrefs::SetInt("Level_1", 1);  // title seen: the HUD at once
    Random::InitState(7);
    links::FakeAssists assists;
    assists.holdFreeAim = holdFree;
    assists.Install();
    SceneManager::LoadScene("Level_1");
    host.Step(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level_1");
    // The level's own settings take over from the stand-in: the assist is set there, as the settings screen does.
    if (SettingManager* settings = SettingManager::Instance()) settings->SetHoldFreeAim(holdFree);
    CharacterController* cc = CharacterController::Instance();
    EXPECT_NE(cc, nullptr);
    if (!cc) return {};

    std::string why;
    const auto target = ScriptPlayer::ScreenCentre(kTarget, why);
    EXPECT_TRUE(target) << why;
    if (!target) return {};
    const Vector3 w = Camera::main()->ScreenToWorldPoint({target->x, target->y, 10});
    const Vector2 from(cc->transform()->position());
    const Vector2 aim = (Vector2(w.x, w.y) - from).normalized();
    GameObject* soldier = GameObject::Find("/Enemies/SabreSoldier1");
    EXPECT_NE(soldier, nullptr);
    if (soldier) soldier->transform()->set_position({from.x + aim.x * 2.0f, from.y + aim.y * 2.0f, 0});
    // The soldiers stand still: their pursuit follows a navigation surface built on a worker thread,
    // whose readiness no frame count fixes.
    if (LevelManager::Present()) LevelManager::Instance()->StopAllEnemy(true);

    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(Application::ParseScript("hold_free.txt", script, events, error)) << error;
    ScriptPlayer player("hold_free.txt", std::move(events));
    Outcome out;
    CharacterState last = cc->state;
    const float dt = 1.0f / 60.0f;
    float elapsed = 0;
    for (int frame = 0; frame < 300; ++frame) {
      elapsed += dt;
      Input::BeginFrame();
      EXPECT_TRUE(player.Advance(elapsed, error)) << error;
      Engine::Frame(dt, false);
      if (cc->state == CharacterState::Out && last != CharacterState::Out) ++out.dashes;
      last = cc->state;
    }
    out.player = CombatDump::Player();
    out.enemies = CombatDump::Enemies();
    SceneManager::UnloadAll();
    return out;
  }

  testing_host::TestHost host;
};

TEST_F(HoldFree, TapWaitTapDashesTheSamePathAsAOneSecondHold) {
  const std::string hold = std::string("1.5 hold ") + kTarget + " 1\n";
  const std::string taps = std::string("1.5 tap ") + kTarget + "\n2.5 tap " + kTarget + "\n";
  const Outcome held = Play(hold, false);
  const Outcome tapped = Play(taps, true);
  ASSERT_FALSE(held.player.is_null());
  ASSERT_FALSE(tapped.player.is_null());
  EXPECT_EQ(held.dashes, 1);
  EXPECT_EQ(tapped.dashes, 1) << "the first tap gathered, the second released: one dash";
  // The same place, to the float noise of a run that starts later in the process's clock.
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(tapped.player["position"][i].get<double>(), held.player["position"][i].get<double>(), 1e-3) << i;
  EXPECT_NEAR(tapped.player["mana"].get<double>(), held.player["mana"].get<double>(), 1e-3);
  EXPECT_EQ(tapped.player["state"], held.player["state"]);
  EXPECT_EQ(tapped.enemies, held.enemies) << "the same strikes:\n" << tapped.enemies.dump(1) << "\n---\n"
                                          << held.enemies.dump(1);
  // The dash did reach the soldier placed on its path.
  bool struck = false;
  for (const Json& e : held.enemies)
    if (e["name"] == "SabreSoldier1") struck = e["health"].get<int>() < 3;
  EXPECT_TRUE(struck) << held.enemies.dump(1);

  // The same taps without the assist: each is a quick press and release, a short dash of its own.
  const Outcome plain = Play(taps, false);
  EXPECT_EQ(plain.dashes, 2);
  EXPECT_GT(std::fabs(plain.player["position"][0].get<double>() - held.player["position"][0].get<double>()) +
                std::fabs(plain.player["position"][1].get<double>() - held.player["position"][1].get<double>()),
            0.1);
}

}  // namespace
