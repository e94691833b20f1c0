// The two game clocks against the engine's clock under the setters the game uses.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "common/TimeManager.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

class TimeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    host.EmptyScene();
    tm = GameObject::Create("time")->AddComponent<TimeManager>();
  }
  testing_host::TestHost host;
  // Not owned here: the component belongs to the game object created in SetUp.
  TimeManager* tm = nullptr;
};

TEST_F(TimeManagerTest, SettersAndTheDeltasTheyGiveNextFrame) {
  struct Case {
    const char* name;
    void (*set)(float);
    float value;
    // Each is a factor on dt: SetExceptPlayer(0.25) with dt 0.02 gives the player 0.02 and both
    // the enemy and the engine 0.005.
    float player, enemy, engine;  // expected scales of the deltas
  } cases[] = {
      {"SetOnlyEnemy(0)", TimeManager::SetOnlyEnemy, 0, 1, 0, 1},
      {"SetAll(0)", TimeManager::SetAll, 0, 0, 0, 0},
      {"SetAll(0.5)", TimeManager::SetAll, 0.5f, 0.5f, 0.5f, 0.5f},
      {"SetExceptSystem(0)", TimeManager::SetExceptSystem, 0, 0, 0, 1},
      {"SetExceptPlayer(0.25)", TimeManager::SetExceptPlayer, 0.25f, 1, 0.25f, 0.25f},
      {"SetOnlyPlayer(2)", TimeManager::SetOnlyPlayer, 2, 2, 1, 1},
  };
  const float dt = 0.02f;
  for (auto& c : cases) {
    // Some setters leave the other scales as they were, so each case starts from a full frame with
    // every scale at 1.
    TimeManager::SetAll(1);
    host.Step(1, dt);
    c.set(c.value);
    // Sampled after the setter and before the step, so the differences below cover exactly one
    // frame at the new scales.
    float pt = tm->playerTime, et = tm->enemyTime, t = Time::time;
    host.Step(1, dt);
    EXPECT_NEAR(tm->playerTimeDelta, dt * c.player, 1e-6f) << c.name;
    EXPECT_NEAR(tm->enemyTimeDelta, dt * c.enemy, 1e-6f) << c.name;
    EXPECT_NEAR(Time::deltaTime, dt * c.engine, 1e-6f) << c.name;
    EXPECT_NEAR(tm->playerTime - pt, dt * c.player, 1e-5f) << c.name;
    EXPECT_NEAR(tm->enemyTime - et, dt * c.enemy, 1e-5f) << c.name;
    EXPECT_NEAR(Time::time - t, dt * c.engine, 1e-5f) << c.name;
  }
}

TEST_F(TimeManagerTest, PauseAndResumeKeepTheClocksWhereTheyStood) {
  host.Step(10, 0.02f);
  TimeManager::SetAll(0);
  host.Step(1, 0.02f);
  float pt = tm->playerTime, et = tm->enemyTime;
  host.Step(30, 0.02f);
  EXPECT_FLOAT_EQ(tm->playerTime, pt);
  EXPECT_FLOAT_EQ(tm->enemyTime, et);
  // The 10 + 1 + 30 steps of 0.02 s add up to 0.82 s; the 10 running ones alone would give 0.2 s.
  EXPECT_GT(Time::unscaledTime, 0.8f);  // real time flowed meanwhile
  TimeManager::SetAll(1);
  host.Step(1, 0.02f);
  // The clock goes on from where it stood and does not catch up the 0.6 s of stopped frames.
  EXPECT_NEAR(tm->playerTime, pt + 0.02f, 1e-5f);
}

TEST_F(TimeManagerTest, ClocksStartAtTheEngineTimeOfCreation) {
  host.Step(30, 0.02f);
  // Created after 30 frames, about 0.6 s in, and read before another step, so its clocks must have
  // been set at creation and not left at zero.
  auto* late = GameObject::Create("late")->AddComponent<TimeManager>();
  EXPECT_NEAR(late->playerTime, Time::time, 1e-6f);
  EXPECT_NEAR(late->enemyTime, Time::time, 1e-6f);
}

}  // namespace
