// The sabre soldier's decisions on the enemy clock: waking and pursuit, turning, the swing and its
// timing, strikes and the death sequence with its scheduled steps, and the attack zone's link.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnemyYard.h"
#include "enemies/EnemyControlExtra.h"
#include "enemies/FindEnemyScript.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"

using engine::Quaternion;
using engine::Time;
using engine::Vector3;
using enemy_yard::EnemyYard;

namespace {

/// Counts the frame hook, so a test can see it run while the state machine stands still.
class ProbeEnemy : public Enemy {
 public:
  // Replaces the base hook without calling it, so the count rises by one for each call the enemy's
  // frame makes.
  void OnUpdate() override { ++onUpdates; }
  static void Reflect(engine::TypeBuilder<ProbeEnemy>& t) { t.Base<Enemy>(); }
  int onUpdates = 0;
};

/// After the host has installed the game's types (the probe's fields are the base's).
void RegisterProbe() { engine::TypeRegistry::Register<ProbeEnemy>("ProbeEnemy"); }

// Reads the zone's collider, not the state: an enemy in the attack state may still be waiting for
// its first swing with the zone off, and one just back in pursuit may still have it on.
bool IsAttacking(const Enemy* e) { return e->attackRange->enabled(); }

TEST_F(EnemyYard, DormantOrWithTheSwordsmanDeadTheStateHoldsWhileTheFrameHookRuns) {
  RegisterProbe();
  struct Case { const char* name; bool dormant; bool playerDead; };
  // Each case spoils just one of the two conditions, so either alone must be enough to hold the
  // state.
  for (Case c : {Case{"dormant", true, false}, Case{"swordsman dead", false, true}}) {
    SCOPED_TRACE(c.name);
    // The cast holds because Spawn rewrites the template's component type to ProbeEnemy, which has
    // to be registered before the template is instantiated.
    auto* e = static_cast<ProbeEnemy*>(Spawn(3, 0, FacingToward(-1, 0), "ProbeEnemy"));
    e->isTrigger = !c.dormant;
    player->isDied = c.playerDead;
    host.Step(30);
    EXPECT_EQ(e->state, EnemyState::idle);
    EXPECT_EQ(e->onUpdates, 30);

    e->isTrigger = true;
    player->isDied = false;
    host.Step(1);
    EXPECT_EQ(e->state, EnemyState::pursuit) << "wakes into the rules where it stood";
    EXPECT_EQ(e->onUpdates, 31);
    // Removed at once, so that the next case's enemy spawns at the same place without this one
    // beside it.
    engine::DestroyImmediate(e->gameObject());
  }
}

TEST_F(EnemyYard, AnIdleEnemyPursuesOnlyInsideItsDistanceAndItsAngle) {
  struct Case { float pursuitAngle; float facingOff; float distance; EnemyState expect; };
  // The angle bounds the deviation to either side and is not a full cone: with 30, an enemy 20
  // degrees off still pursues, where a cone of 30 in all would end at 15.
  const Case cases[] = {
      {360, 180, 11.9f, EnemyState::pursuit},  // the default angle takes any facing
      {360, 180, 12.1f, EnemyState::idle},
      {360, 0, 12.0f, EnemyState::idle},       // the distance test is strict
      {30, 180, 5, EnemyState::idle},
      {30, 20, 5, EnemyState::pursuit},
      {30, 45, 5, EnemyState::idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "angle " << c.pursuitAngle << " off " << c.facingOff << " at " << c.distance);
    // The swordsman stands at the origin, so (-1, 0) looks straight at him and facingOff is the
    // error added to that; 180 turns the enemy's back.
    Enemy* e = Spawn(c.distance, 0, FacingToward(-1, 0) + c.facingOff);
    e->pursuitAngle = c.pursuitAngle;
    const Quaternion before = e->transform()->rotation();
    host.Step(1);
    EXPECT_EQ(e->state, c.expect);
    if (c.expect == EnemyState::idle) {
      EXPECT_FLOAT_EQ(Quaternion::Dot(before, e->transform()->rotation()), 1.0f) << "looking does not turn";
      EXPECT_FALSE(IsAttacking(e));
    }
    engine::DestroyImmediate(e->gameObject());
  }
}

TEST_F(EnemyYard, PursuitTurnsOnTheEnemyClockAndSwingsOnceFacingTheSwordsman) {
  clocks->enemyTime = 10;  // well past the first interval
  Enemy* e = Spawn(1.5f, 0, FacingToward(1, 0));  // inside the attack distance, back to the swordsman
  // The same construction as FacingToward, kept as a quaternion so that angles and blends can be
  // taken against it.
  const Quaternion desired = Quaternion::LookRotation(Vector3::forward(), Vector3(-1, 0, 0));

  // The enemy clock stopped (as during a dash): pursuit starts, but nothing turns or swings.
  TimeManager::SetOnlyEnemy(0);
  // Taking up pursuit does not depend on the enemy clock, but each turn is scaled by its delta, so
  // 20 frames at delta 0 leave the full 180 degrees.
  host.Step(20);
  EXPECT_EQ(e->state, EnemyState::pursuit);
  EXPECT_NEAR(Quaternion::Angle(desired, e->transform()->rotation()), 180.0f, 0.5f);
  EXPECT_FALSE(IsAttacking(e));

  // On the clock again: within the attack distance it turns twice a frame, each by dt × turnSpeed / 80.
  TimeManager::SetOnlyEnemy(1);
  host.Step(1);  // this frame's clock delta is still 0
  const Quaternion start = e->transform()->rotation();
  host.Step(1);
  // Read after the step, so this is the delta that step turned by. With a delta of 1/60 s and a
  // turnSpeed of 80 the blend would be 1/60, applied twice.
  const float blend = clocks->enemyTimeDelta * e->turnSpeed / 80.0f;
  const Quaternion expected = Quaternion::Lerp(Quaternion::Lerp(start, desired, blend), desired, blend);
  // A quaternion and its negative are the same rotation, so only the size of the dot product
  // counts.
  EXPECT_NEAR(std::fabs(Quaternion::Dot(expected, e->transform()->rotation())), 1.0f, 1e-4f);

  // Stepping singly stops on the very frame the state changes, which the checks below rely on; the
  // cap of 600 frames (10 s) turns a pursuit that never ends into a failure instead of a hang.
  int frames = 0;
  while (e->state != EnemyState::attack && frames < 600) host.Step(1), ++frames;
  ASSERT_EQ(e->state, EnemyState::attack);
  EXPECT_LT(e->SetRotation(player->transform()->position(), false), e->attackAngle);
  EXPECT_FALSE(IsAttacking(e)) << "the frame it decides, it still pursues";
  host.Step(1);
  EXPECT_TRUE(IsAttacking(e));
  // The swing is stamped with the enemy clock, not engine time, so the wait for the next one
  // stretches and stops with that clock.
  EXPECT_FLOAT_EQ(e->lastAttackTime, clocks->enemyTime);
  EXPECT_TRUE(host.StepUntil([&] { return e->animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"); }, 6))
      << "the swing animation follows the trigger";

  // The swing plays out, and the enemy goes back to pursuit, switching its zone off.
  ASSERT_TRUE(host.StepUntil([&] { return e->state == EnemyState::pursuit; }, 120));
  // The state changes one frame before the zone is looked at: the pursuit step that follows is
  // what must have switched it off.
  host.Step(1);
  EXPECT_FALSE(IsAttacking(e));
}

TEST_F(EnemyYard, APursuingSoldierWalksAtItsSpeedWhileItTurnsEveryFrame) {
  Enemy* e = Spawn(10, 0, FacingToward(0, 1));  // side-on: it turns as it walks
  host.Step(1);
  ASSERT_EQ(e->state, EnemyState::pursuit);
  // Taken after the frame that decides on pursuit. The swordsman is at x = 0, so the drop in x is
  // the ground covered.
  const float x0 = e->transform()->position().x;
  Run(1.0f);
  // The lower bound leaves a fifth for getting up to speed: at a moveSpeed of 2, one second must
  // cover between 1.6 and 2.02 units.
  EXPECT_GT(x0 - e->transform()->position().x, 0.8f * e->moveSpeed) << "turning must not hold the agent back";
  EXPECT_LT(x0 - e->transform()->position().x, 1.01f * e->moveSpeed);
  // It began 90 degrees off, so being under 60 shows that it turned during the walk.
  EXPECT_LT(Quaternion::Angle(e->transform()->rotation(), Quaternion::Euler(0, 0, FacingToward(-1, 0))), 60.0f);
}

TEST_F(EnemyYard, TheFirstSwingFallsDueAtTheIntervalOnTheEnemyClock) {
  struct Case { float enemyTime; bool swings; };
  // With no swing yet lastAttackTime is 0, so the clock's reading is itself the time waited: 1.5
  // falls short of the interval and 1.6 reaches it.
  for (Case c : {Case{1.5f, false}, Case{1.6f, true}, Case{3.0f, true}}) {
    SCOPED_TRACE(c.enemyTime);
    Enemy* e = Spawn(1.5f, 0, FacingToward(-1, 0));
    e->state = EnemyState::attack;
    // Stopping the clock keeps enemyTime at the case's value through the step, so the stamp can be
    // compared with it exactly.
    TimeManager::SetOnlyEnemy(0);
    clocks->enemyTime = c.enemyTime;
    host.Step(1);
    EXPECT_EQ(IsAttacking(e), c.swings);
    EXPECT_FLOAT_EQ(e->lastAttackTime, c.swings ? c.enemyTime : 0.0f);
    EXPECT_EQ(e->state, EnemyState::attack);
    engine::DestroyImmediate(e->gameObject());
    // The clock's scale outlives the enemy, so it is put back before the next case.
    TimeManager::SetOnlyEnemy(1);
  }
}

TEST_F(EnemyYard, WaitingForTheNextSwingKeepsTheZoneAndWalksOnToTheLastDestination) {
  Enemy* e = Spawn(1.0f, 0, FacingToward(-1, 0));
  host.Step(1);
  e->SetDestination(Vector3(-3, 0.5f, 0));
  // SetDestination shifts the point by a hair, so the goal is read back from the enemy and not
  // taken from the argument.
  const Vector3 goal = e->agentPos;
  e->state = EnemyState::attack;
  // Swings directly, whatever the interval, which stamps the time and starts the wait that the
  // next frames fall into.
  e->Attack();
  ASSERT_TRUE(IsAttacking(e));
  const float x0 = e->transform()->position().x;

  // 12 frames are 0.2 s, far less than the interval of over 1.5 s, so no second swing can refresh
  // the zone or the destination.
  host.Step(12);
  EXPECT_EQ(e->state, EnemyState::attack);
  EXPECT_TRUE(IsAttacking(e)) << "the zone stays as the last swing left it";
  EXPECT_EQ(e->agentPos, goal);
  EXPECT_EQ(e->meshAgent->destination().x, goal.x);
  EXPECT_LT(e->transform()->position().x, x0 - 0.1f) << "the agent walks on";
}

TEST_F(EnemyYard, StrikesTakeHealthAndOnlyTheFirstFatalOneKills) {
  int deaths = 0;
  links::FakeLevelRun run;
  run.Install();
  run.enemyDestroy = [&] { ++deaths; };
  Enemy* e = Spawn(6, 0, 0);
  e->health = 5;
  host.Step(1);

  // Strikes of 3 take the health from 5 to 2, -1 and -4. Health goes on falling after death, but
  // the death is counted once.
  struct Strike { int health; bool dead; int deaths; };
  for (Strike s : {Strike{2, false, 0}, Strike{-1, true, 1}, Strike{-4, true, 1}}) {
    e->GetDamage(3);
    EXPECT_EQ(Time::timeScale, 0.0f) << "the hit effect's hit stop, dead or not";
    // Run counts real frames, so it moves on even while the hit stop holds the time scale at 0.
    Run(0.1f);
    EXPECT_EQ(e->health, s.health);
    EXPECT_EQ(e->isDie, s.dead);
    EXPECT_EQ(deaths, s.deaths);
  }
  size_t hits = 0, finishes = 0;
  // The effects are counted by their log lines: each strike plays the hit effect, even on the
  // dead, and the finish effect belongs to the one death.
  for (const auto& l : host.log().lines()) {
    hits += l.text == "Monster: hitEffect";
    finishes += l.text == "Monster: finishEffect";
  }
  EXPECT_EQ(hits, 3u);
  EXPECT_EQ(finishes, 1u);
}

TEST_F(EnemyYard, DeathFreezesTheBodyThenPlaysTheFallAndLaysItDownOnTheEngineClock) {
  struct Case { float timeScale; bool sprites; };
  for (Case c : {Case{1.0f, true}, Case{0.33f, true}, Case{1.0f, false}}) {
    SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale << (c.sprites ? "" : ", no sprites listed"));
    links::FakeLevelRun run;
    run.Install();
    run.enemyStartCount = [] { return 5; };
    run.enemyCount = [] { return 0; };  // the fifth and last of the level
    run.enemyFadeTime = [] { return 3.0f; };
    Enemy* e = Spawn(6, 0, 0);
    // The reference turns false once the object is destroyed; the raw pointer e must not be used
    // after that.
    engine::Ref<engine::GameObject> body(e->gameObject());
    // With no sprites the layer loop below checks nothing, and the rest of the sequence must still
    // run in full.
    if (!c.sprites) e->enemyControlExtra->characterSprites.clear();
    host.Step(1);
    Time::timeScale = c.timeScale;
    host.Step(1);
    // Real seconds per engine second: at a scale of 0.33 it is about 3.03, so 0.45 s of engine
    // time takes 82 frames instead of 27.
    const float stretch = 1.0f / c.timeScale;

    // No frame runs between the strike and the next Run, so everything checked up to there happens
    // inside GetDamage itself.
    e->GetDamage(3);
    EXPECT_TRUE(e->isDie);
    EXPECT_FALSE(e->meshAgent->enabled());
    EXPECT_FALSE(e->attackRange->enabled());
    EXPECT_FLOAT_EQ(e->animator->speed(), 0.0f);
    EXPECT_TRUE(e->diedObj->activeSelf());
    EXPECT_FALSE(e->GetComponent<engine::Collider2D>()->enabled()) << "the body collider";
    for (const auto& s : e->enemyControlExtra->characterSprites) EXPECT_EQ(s->sortingLayerName, "DiedBody");
    EXPECT_EQ(e->enemyControlExtra->startCount, 5);
    EXPECT_EQ(e->enemyControlExtra->enemyCount, 0);

    Run(0.45f * stretch);
    EXPECT_FLOAT_EQ(e->transform()->localPosition().z, 0.0f);
    EXPECT_FLOAT_EQ(e->animator->speed(), 0.0f) << "the fall waits at least 0.5 s of engine time";
    Run(0.1f * stretch);
    // The depth is 0.1 for each death so far: 5 at the start less 0 left gives 0.5 along -z.
    EXPECT_NEAR(e->transform()->localPosition().z, -0.5f, 1e-5f);
    Run(0.3f * stretch);
    EXPECT_FLOAT_EQ(e->animator->speed(), 1.0f) << "and at most 0.8 s";
    EXPECT_TRUE(e->animator->GetCurrentAnimatorStateInfo(0).IsName("Die"));

    // The checks now stand at 2.85 s and then 3.15 s after the strike, on either side of the 3 s
    // fade time.
    Run(2.0f * stretch);
    EXPECT_TRUE(body) << "the body stays until the fade time";
    Run(0.3f * stretch);
    EXPECT_FALSE(body);
    // The time scale is global and would slow the next case's start.
    Time::timeScale = 1.0f;
  }
}

TEST_F(EnemyYard, WithoutAFadeTimeTheBodyStaysForTheLevel) {
  Enemy* e = Spawn(6, 0, 0);
  engine::Ref<engine::GameObject> body(e->gameObject());
  host.Step(1);
  e->GetDamage(e->health);
  Run(10);
  ASSERT_TRUE(body);
  EXPECT_FLOAT_EQ(e->transform()->localPosition().z, 0.0f) << "no level: no deaths counted, depth 0";
}

TEST_F(EnemyYard, DestinationsJitterAHairAndPickTheWalkOrTheStandByDistance) {
  Enemy* e = Spawn(6, 0, 0);
  host.Step(1);
  struct Case { float x; bool agentOn; const char* trigger; };
  for (Case c : {Case{6, true, "Move"}, Case{1.5f, true, "Idle"}, Case{6, false, nullptr}}) {
    SCOPED_TRACE(c.x);
    e->transform()->set_position(Vector3(c.x, 0, 0));
    e->meshAgent->set_enabled(c.agentOn);
    // Clears what the first step or the case before left set, so a trigger found afterwards can
    // only come from this call.
    e->animator->ResetTrigger("Move");
    e->animator->ResetTrigger("Idle");
    const Vector3 before = e->agentPos;
    e->SetDestination(Vector3(-2, 3, 0));
    // With its agent off the call must do nothing at all: no new destination and no trigger.
    if (!c.trigger) {
      EXPECT_EQ(e->agentPos, before);
      EXPECT_FALSE(e->animator->GetBool("Move"));
      EXPECT_FALSE(e->animator->GetBool("Idle"));
      continue;
    }
    // No frame runs after the call, so the animator has not yet consumed the trigger and it still
    // reads as set.
    EXPECT_TRUE(e->animator->GetBool(c.trigger));
    EXPECT_NE(e->agentPos, Vector3(-2, 3, 0));
    EXPECT_LE(Vector3::Distance(e->agentPos, Vector3(-2, 3, 0)), 0.001f);
    EXPECT_EQ(e->meshAgent->destination(), e->agentPos);
  }
}

TEST_F(EnemyYard, TheAttackZoneIsTaggedAndNamesItsEnemy) {
  // No step follows the spawn, so all of this must hold from creation, before the first frame.
  Enemy* e = Spawn(6, 0, 0);
  engine::GameObject* zone = e->attackRange->gameObject();
  EXPECT_EQ(zone->tag(), "Damage");
  EXPECT_TRUE(e->attackRange->isTrigger());
  ASSERT_NE(zone->GetComponent<FindEnemyScript>(), nullptr);
  EXPECT_EQ(zone->GetComponent<FindEnemyScript>()->GetEnemyScript(), e);
  EXPECT_FALSE(e->diedObj->activeSelf()) << "hidden from creation";
  EXPECT_TRUE(e->isTrigger);
  EXPECT_EQ(e->enemyControlExtra.get(), e->GetComponent<EnemyControlExtra>());
  EXPECT_EQ(e->gameObject()->layer(), 6);
  EXPECT_EQ(e->enemyType, 1);
}

TEST_F(EnemyYard, StartHandsTheAgentItsSpeedsAndKeepsItFromTurningTheBody) {
  Enemy* e = Spawn(6, 0, 0);
  // Changed between creation and the first frame, so the agent can only show these values if they
  // are handed over when the enemy starts.
  e->moveSpeed = 3.25f;
  e->turnSpeed = 90;
  host.Step(1);
  EXPECT_FLOAT_EQ(e->meshAgent->speed(), 3.25f);
  EXPECT_FLOAT_EQ(e->meshAgent->angularSpeed(), 90.0f);
  // The enemy turns its own body on the enemy clock; an agent that also wrote the rotation would
  // work against it.
  EXPECT_FALSE(e->meshAgent->updateRotation());
  EXPECT_FALSE(e->meshAgent->updateUpAxis());
  EXPECT_EQ(e->player.get(), player->transform());
}

}  // namespace
