// The arena scene as a player meets it: loaded by name, driven through the mouse scheme (PCControl)
// with pointer events, its soldiers walking on the navigation mesh. The soldiers' cycle on the enemy
// clock, their freeze during a dash, deaths under bullet time, and a full dash through three of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/CharacterController.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "menus/TouchOnly.h"

using engine::Quaternion;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

namespace {

class Arena : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    engine::Random::InitState(3);
    engine::SceneManager::LoadScene("Arena");
    host.Step(2);
    player = CharacterController::Instance();
    clocks = TimeManager::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(clocks, nullptr);
    enemies = engine::FindObjectsOfType<Enemy>();
    std::sort(enemies.begin(), enemies.end(),
              [](Enemy* a, Enemy* b) { return a->gameObject()->name < b->gameObject()->name; });
    ASSERT_EQ(enemies.size(), 5u);
    // A press counts only once the gathering cooldown has passed since the level's start.
    host.Step(62);
  }
  void TearDown() override {
    common::ResetLinks();
    Time::timeScale = 1;
    TouchOnly::SetTouchPlay(false);  // a finger made it a touch player's
  }

  /// The screen pixel over a world point, as the main camera sees it now.
  Vector2 Screen(Vector2 world) const {
    Vector3 s = engine::Camera::main()->WorldToScreenPoint(Vector3(world.x, world.y, 0));
    return {s.x, s.y};
  }
  /// Puts a soldier at (x, y), asleep unless `awake`, facing `facing` degrees.
  void Place(Enemy* e, float x, float y, bool awake, float facing = 0) {
    e->isTrigger = awake;
    e->state = EnemyState::idle;
    e->transform()->set_position(Vector3(x, y, 0));
    e->transform()->set_rotation(Quaternion::Euler(0, 0, facing));
    e->meshAgent->ResetPath();  // it stands where it is put until it pursues again
  }
  /// Presses the mouse over `world` and holds it until the gathered breath reaches `seconds`.
  void Gather(Vector2 world, float seconds) {
    host.PointerMove(Screen(world).x, Screen(world).y);
    host.Step(1);
    host.PointerDown(Screen(world).x, Screen(world).y);
    host.Step(1);
    ASSERT_EQ(player->state, CharacterState::In);
    ASSERT_TRUE(host.StepUntil([&] { return player->inAccumulatedTime >= seconds; }, 1200));
  }
  void Release() {
    const Vector2 at = engine::Input::mousePosition();
    host.PointerUp(at.x, at.y);
    host.Step(1);
  }
  bool DashOver() const { return player->state != CharacterState::Out; }

  testing_host::TestHost host;
  CharacterController* player = nullptr;
  TimeManager* clocks = nullptr;
  std::vector<Enemy*> enemies;
};

TEST_F(Arena, LoadsByNameOutsideTheBuildOrderWithEverySchemeInPlace) {
  EXPECT_EQ(engine::SceneManager::BuildIndexOf("Arena"), -1);
  EXPECT_EQ(engine::Scene::Active().name(), "Arena");
  EXPECT_NE(engine::GameObject::FindWithTag("MainCamera"), nullptr);
  EXPECT_NE(engine::GameObject::FindWithTag("MainCanvas"), nullptr);
  EXPECT_NE(engine::GameObject::FindWithTag("Player"), nullptr);
  EXPECT_NE(engine::GameObject::FindWithTag("PlayerBody"), nullptr);
  EXPECT_EQ(engine::GameObject::FindWithTag("PlayerBody")->layer(), 3);
  EXPECT_EQ(player->health, 3);
  host.Step(60);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
  for (Enemy* e : enemies) EXPECT_EQ(e->enemyType, 1);
}

TEST_F(Arena, SoldiersIdlePursueTurnAndSwingOnTheEnemyClockAndFreezeWhileTheSwordsmanDashes) {
  Enemy* far = enemies[0];
  Enemy* near = enemies[1];
  for (Enemy* e : enemies) Place(e, 13, 7.5f, false);
  const Vector2 home(0, -2);
  Place(far, -13.5f, 7.5f, true, 180);   // beyond the pursuit distance
  Place(near, 6.0f, -2, true, 0);        // in reach, facing away from the swordsman
  clocks->enemyTime = 10;
  host.Step(1);
  EXPECT_EQ(far->state, EnemyState::idle);
  EXPECT_EQ(near->state, EnemyState::pursuit);

  // It closes in, turning as it comes, and swings once it faces the swordsman.
  ASSERT_TRUE(host.StepUntil([&] { return near->attackRange->enabled(); }, 600));
  EXPECT_EQ(near->state, EnemyState::attack);
  EXPECT_LT(Vector3::Distance(near->transform()->position(), player->transform()->position()), near->attackDistance);
  EXPECT_EQ(far->state, EnemyState::idle);
  EXPECT_EQ(far->transform()->position(), Vector3(-13.5f, 7.5f, 0)) << "idle soldiers stand";

  // The enemy clock drives the swing's timing: stopped, nothing more happens in the attack state.
  ASSERT_TRUE(host.StepUntil([&] { return near->state == EnemyState::pursuit; }, 120));

  // Send the far one walking, then dash away from both: while the swordsman is Out the enemy clock
  // stands, so no one turns or swings, but their agents walk on engine time.
  Place(far, -9.5f, 4.5f, true, 180);
  host.Step(3);
  ASSERT_EQ(far->state, EnemyState::pursuit);
  Gather(home + Vector2(-1, -1), 1.0f);
  Release();
  ASSERT_EQ(player->state, CharacterState::Out);
  host.Step(1);
  const Quaternion turnedFar = far->transform()->rotation();
  const Quaternion turnedNear = near->transform()->rotation();
  const Vector3 walkedFrom = far->transform()->position();
  const float swungAt = near->lastAttackTime;
  const float clockAt = clocks->enemyTime;
  // The run along the path (the frame loop); the finish that follows gives the clocks back.
  int frames = 0;
  while (player->remainedDistance > 0 && frames < 600) {
    host.Step(1), ++frames;
    if (player->remainedDistance <= 0) break;
    EXPECT_EQ(clocks->enemyTimeDelta, 0.0f);
    EXPECT_FLOAT_EQ(std::fabs(Quaternion::Dot(turnedFar, far->transform()->rotation())), 1.0f);
    EXPECT_FLOAT_EQ(std::fabs(Quaternion::Dot(turnedNear, near->transform()->rotation())), 1.0f);
  }
  EXPECT_GT(frames, 5);
  EXPECT_FLOAT_EQ(clocks->enemyTime, clockAt);
  EXPECT_EQ(near->lastAttackTime, swungAt);
  EXPECT_GT(Vector3::Distance(far->transform()->position(), walkedFrom), 0.2f) << "the agent walked meanwhile";
  ASSERT_TRUE(host.StepUntil([&] { return DashOver(); }, 300));
  EXPECT_EQ(clocks->enemyTimeScale, 1.0f) << "the dash gives the clock back";
}

TEST_F(Arena, BulletTimeStretchesTheDelaysOfADeath) {
  links::FakeLevelRun run;
  run.Install();
  run.enemyFadeTime = [] { return 1.5f; };
  for (Enemy* e : enemies) Place(e, 13, 7.5f, false);
  Enemy* e = enemies[2];
  Place(e, 6, 3, false);
  engine::Ref<engine::GameObject> body(e->gameObject());

  // Hold the breath until the clocks have slowed to a third.
  Gather(Vector2(3, 3), 1.8f);
  const float scale = Time::timeScale;
  ASSERT_NEAR(scale, 0.33f, 0.01f);
  e->GetDamage(3);
  ASSERT_TRUE(e->isDie);

  // With the scale held (the breath is spent), the fall waits 0.5..0.8 s and the removal 1.5 s of
  // engine time, three times as long in real time.
  auto runScaled = [&](float seconds) { host.Step(static_cast<int>(seconds / scale * 60.0f + 0.5f)); };
  runScaled(0.45f);
  EXPECT_FLOAT_EQ(e->animator->speed(), 0.0f);
  runScaled(0.4f);
  EXPECT_FLOAT_EQ(e->animator->speed(), 1.0f);
  EXPECT_TRUE(e->animator->GetCurrentAnimatorStateInfo(0).IsName("Die"));
  runScaled(0.5f);
  EXPECT_TRUE(body);
  runScaled(0.3f);
  EXPECT_FALSE(body);
  EXPECT_NEAR(Time::timeScale, scale, 1e-6f);
}

TEST_F(Arena, AFullDashStrikesThreeSoldiersInTheOrderItCrossedThemAndKillsTheWeakOnes) {
  for (Enemy* e : enemies) Place(e, 13, 7.5f, false);
  Enemy* first = enemies[0];
  Enemy* second = enemies[1];
  Enemy* strong = enemies[2];
  Place(first, 0, 0.3f, false);
  Place(second, 0.4f, 2.2f, false);
  Place(strong, -0.3f, 4.0f, false);
  strong->health = 6;

  int reported = -1;
  std::vector<Enemy*> reportedList;
  links::FakeGoalTracker goals;
  goals.Install();
  goals.killEnemyCount = [&](int n, const std::vector<Enemy*>& list) {
    reported = n;
    reportedList = list;
  };
  int deaths = 0;
  links::FakeLevelRun run;
  run.Install();
  run.enemyDestroy = [&] { ++deaths; };
  int ults = 0;
  goals.useUlt = [&] { ++ults; };

  Gather(Vector2(0, 6), 1.95f);  // straight up the room: no wall within a full dash
  Release();
  ASSERT_EQ(player->state, CharacterState::Out);
  const float preview = player->previewMana;
  ASSERT_EQ(player->bouncePointList.size(), 2u);

  // The strikes land after the dash, one by one, in the rhythm of the crossing.
  std::vector<std::pair<Enemy*, float>> struck;
  const float released = Time::unscaledTime;
  for (int i = 0; i < 600 && (struck.size() < 3 || !DashOver()); ++i) {
    host.Step(1);
    for (Enemy* e : {first, second, strong})
      if ((e == strong ? e->health < 6 : e->health < 3) &&
          std::none_of(struck.begin(), struck.end(), [e](auto& s) { return s.first == e; }))
        struck.emplace_back(e, Time::unscaledTime - released);
  }
  ASSERT_EQ(struck.size(), 3u);
  EXPECT_EQ(struck[0].first, first);
  EXPECT_EQ(struck[1].first, second);
  EXPECT_EQ(struck[2].first, strong);
  EXPECT_LT(struck[0].second, struck[1].second);
  EXPECT_LT(struck[1].second, struck[2].second);
  ASSERT_EQ(player->enemyMarked.size(), 3u);
  ASSERT_EQ(player->enemyMarkedTime.size(), 3u);
  EXPECT_LT(player->enemyMarkedTime[0], player->enemyMarkedTime[1]);
  for (size_t i = 1; i < 3; ++i)
    EXPECT_NEAR(struck[i].second - struck[0].second, player->enemyMarkedTime[i] - player->enemyMarkedTime[0], 1.5f / 60)
        << "struck at the spacing at which it was crossed";

  EXPECT_TRUE(first->isDie);
  EXPECT_TRUE(second->isDie);
  EXPECT_FALSE(strong->isDie);
  EXPECT_EQ(strong->health, 3);
  EXPECT_EQ(deaths, 2);

  ASSERT_TRUE(host.StepUntil([&] { return DashOver(); }, 600));
  EXPECT_EQ(reported, 3);
  EXPECT_EQ(reportedList, (std::vector<Enemy*>{first, second, strong}));
  EXPECT_EQ(ults, 1) << "a full dash";
  EXPECT_NEAR(player->mana, std::clamp(preview + 30.0f, -200.0f, 100.0f), 1e-3f) << "three struck refund 30";
  EXPECT_EQ(player->state, preview <= 0 ? CharacterState::Tired : CharacterState::Idle);
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(Arena, TheOnScreenStickGathersAimsAndDashesOrCancelsWhenLetGoAtItsCentre) {
  for (Enemy* e : enemies) Place(e, 13, 7.5f, false);
  auto* stick = engine::GameObject::Find("HUD/Joystick")->GetComponent<engine::ui::Joystick>();
  ASSERT_NE(stick, nullptr);
  auto at = [&](Vector2 unit) {
    Vector3 c[4];
    static_cast<engine::ui::RectTransform*>(stick->transform())->GetWorldCorners(c);
    const Vector3 mid = (c[0] + c[2]) * 0.5f;
    const float radius = (c[2].x - c[0].x) * 0.5f;
    return engine::ui::Canvas::WorldToScreen({mid.x + unit.x * radius, mid.y + unit.y * radius, 0});
  };

  // A finger (the stick shows to a touch player), pressed and released without a drag: the stick stays
  // centred, so the release cancels.
  const Vector2 centre = at({0, 0});
  host.Touch(0, 0, centre.x, centre.y);
  host.Step(1);
  ASSERT_EQ(player->state, CharacterState::In);
  host.Step(40);
  host.Touch(0, 3, centre.x, centre.y);
  host.Step(1);
  EXPECT_EQ(player->state, CharacterState::Idle);
  EXPECT_EQ(player->inAccumulatedTime, 0.0f);

  // Pressed, dragged to the right and held: the deflection is the aim, and the release dashes.
  host.Step(62);  // the gathering cooldown
  const Vector3 from = player->transform()->position();
  host.Touch(0, 0, centre.x, centre.y);
  host.Step(1);
  const Vector2 right = at({0.8f, 0});
  host.Touch(0, 1, right.x, right.y);
  host.Step(1);
  EXPECT_NEAR(player->direction.x, 0.8f, 0.05f);
  EXPECT_NEAR(player->direction.y, 0.0f, 0.05f);
  ASSERT_TRUE(host.StepUntil([&] { return player->inAccumulatedTime >= 1.0f; }, 600));
  host.Touch(0, 3, right.x, right.y);
  host.Step(1);
  ASSERT_EQ(player->state, CharacterState::Out);
  ASSERT_TRUE(host.StepUntil([&] { return DashOver(); }, 600));
  const Vector3 to = player->transform()->position();
  EXPECT_GT(to.x - from.x, 2.0f) << "he dashed the way the stick leaned";
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f) << "the stick is back at its centre";
}

}  // namespace
