// The pause of the endless level holds whatever the swordsman is doing: a hit stop that ends under
// the pause panel, a gathering paused half-way (it neither grows nor lifts the clocks, and goes on
// after the resume), and a press let go under the panel (no dash, nothing spent). The Escape key is
// the level's own pause, in the shipped scene and in the game binary.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "combat/CharacterController.h"
#include "common/Link.h"
#include "common/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "EndlessFixture.h"
#include "harness/GameRun.h"
#include "harness/TestHost.h"
#include "level/LevelManager.h"

namespace fs = std::filesystem;
using engine::Time;
using engine::Vector2;

namespace {

class EndlessPause : public EndlessFixture {
 protected:
  void SetUp() override {
    OpenEndless("endless_pause");
    player = CharacterController::Instance();
    tm = TimeManager::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(tm, nullptr);
  }

  /// Presses the left button 3 units to the swordsman's right, once his press cooldown has passed.
  void PressBesideThePlayer() {
    ASSERT_TRUE(host.StepUntil([&] { return tm->playerTime >= player->lastInTime + player->inInterval + 0.05f; },
                               600));
    const engine::Vector3 p = player->transform()->position();
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({p.x + 3, p.y, 0});
    host.PointerMove(s.x, s.y);
    host.PointerDown(s.x, s.y);
    host.Step(1);
    ASSERT_EQ(player->state, CharacterState::In);
  }
  void Escape() {
    host.Key("Escape");
    host.Step(1);
  }
  bool Paused() const { return level->pauseGamePanel->activeSelf() && tm->paused; }

  /// Everything a paused frame must leave as it was.
  struct Frozen {
    float breath, playerTime, enemyTime, engineTime, camSize, mana, previewMana;
    Vector2 at;
  };
  Frozen Snapshot() const {
    const engine::Vector3 p = player->transform()->position();
    return {player->inAccumulatedTime, tm->playerTime, tm->enemyTime, Time::time,
            player->virtualCamera->orthographicSize(), player->mana, player->previewMana, {p.x, p.y}};
  }
  void ExpectStopped(const Frozen& before) const {
    const Frozen now = Snapshot();
    EXPECT_FLOAT_EQ(now.breath, before.breath) << "the gathered time";
    EXPECT_FLOAT_EQ(now.playerTime, before.playerTime);
    EXPECT_FLOAT_EQ(now.enemyTime, before.enemyTime);
    EXPECT_FLOAT_EQ(now.engineTime, before.engineTime) << "scaled time";
    EXPECT_FLOAT_EQ(now.camSize, before.camSize) << "the pull-back";
    EXPECT_FLOAT_EQ(now.mana, before.mana);
    EXPECT_FLOAT_EQ(now.previewMana, before.previewMana);
    EXPECT_EQ(now.at, before.at) << "no dash";
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(tm->playerTimeScale, 0.0f);
    EXPECT_EQ(tm->enemyTimeScale, 0.0f);
  }

  CharacterController* player = nullptr;
  TimeManager* tm = nullptr;
};

TEST_F(EndlessPause, AGatheringPausedForTwoSecondsKeepsItsBreathAndGoesOnAfterTheResume) {
  PressBesideThePlayer();
  ASSERT_TRUE(host.StepUntil([&] { return player->inAccumulatedTime >= 1.0f; }, 600));
  ASSERT_LT(Time::timeScale, 1.0f) << "bullet time is on";
  Escape();
  ASSERT_TRUE(Paused());
  const Frozen before = Snapshot();
  host.Step(120);  // two seconds with the button still held
  ExpectStopped(before);
  EXPECT_EQ(player->state, CharacterState::In);

  Escape();
  ASSERT_FALSE(tm->paused);
  host.Step(30);
  EXPECT_EQ(player->state, CharacterState::In) << "still held: the gathering goes on";
  EXPECT_GT(player->inAccumulatedTime, before.breath);
  EXPECT_LT(Time::timeScale, 1.0f) << "and slows the clocks again";
  EXPECT_GT(Time::timeScale, 0.0f);
}

TEST_F(EndlessPause, APressLetGoUnderThePausePanelDropsTheGatheringWithoutADash) {
  PressBesideThePlayer();
  ASSERT_TRUE(host.StepUntil([&] { return player->inAccumulatedTime >= 1.2f; }, 600));
  Escape();
  ASSERT_TRUE(Paused());
  const float mana = player->mana;
  const engine::Vector3 p = player->transform()->position();
  const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({p.x + 3, p.y, 0});
  host.PointerUp(s.x, s.y);
  host.Step(60);
  EXPECT_EQ(player->state, CharacterState::Idle) << "dropped, not dashed";
  EXPECT_EQ(player->transform()->position(), p);
  EXPECT_FLOAT_EQ(player->previewMana, mana) << "nothing spent";
  EXPECT_FLOAT_EQ(player->inAccumulatedTime, 0.0f);
  EXPECT_EQ(Time::timeScale, 0.0f) << "the pause still holds";
  EXPECT_EQ(tm->playerTimeScale, 0.0f);
  EXPECT_EQ(tm->enemyTimeScale, 0.0f);
  EXPECT_TRUE(Paused());

  Escape();
  host.Step(30);
  EXPECT_EQ(player->state, CharacterState::Idle);
  EXPECT_EQ(player->transform()->position(), p) << "the resume does not dash either";
  EXPECT_EQ(Time::timeScale, 1.0f);
}

// The game binary, as a player would: Escape the instant a soldier's blow lands (its hit stop holds
// the time scale at 0 when the pause comes). The pause must still hold a thousand frames later.
TEST_F(EndlessPause, EscapeAsABlowLandsHoldsThePauseThroughTheHitStop) {
  auto run = [&](int frames) {
    const testing_host::GameRun r =
        testing_host::RunGame(dir, "run" + std::to_string(frames),
                              "--headless --scene Endless --seed 1 --frames " + std::to_string(frames),
                              "3.65 key Escape\n");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.dump;
  };
  // Escape lands on frame 219 (3.65 s at 1/60); the first dump is the frame after it.
  const engine::Json atPause = run(221);
  const engine::Json later = run(221 + 1000);
  ASSERT_TRUE(atPause.is_object());
  ASSERT_TRUE(later.is_object());
  ASSERT_TRUE(atPause["level"]["panels"]["pauseGamePanel"].get<bool>());
  const int health = atPause["player"]["health"].get<int>();
  EXPECT_GT(health, 0);

  EXPECT_EQ(later["player"]["health"].get<int>(), health);
  EXPECT_FALSE(later["player"]["isDied"].get<bool>());
  EXPECT_EQ(later["timeScale"].get<float>(), 0.0f);
  EXPECT_EQ(later["clocks"]["playerTimeScale"].get<float>(), 0.0f);
  EXPECT_EQ(later["clocks"]["enemyTimeScale"].get<float>(), 0.0f);
  EXPECT_EQ(later["clocks"]["enemyTime"].get<float>(), atPause["clocks"]["enemyTime"].get<float>());
  EXPECT_TRUE(later["level"]["panels"]["pauseGamePanel"].get<bool>());
  EXPECT_FALSE(later["level"]["panels"]["diedPanel"].get<bool>());
}

}  // namespace
