// The boss's attacks, its guard and its death, driven through its own dash engine in a walled hall.
#include "BossHall.h"

#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"

namespace {

using boss_hall::BossHall;

// The tests set positions, health and flags by hand, then call Attack, GetDamage or StartIn and
// step frames until the state they look for shows. A strike counts only while two flags hold:
// canGetDamage, which the late part of a charge clears, and canGetDamageAbove, which a counted
// strike clears for the length of the guard. The boss stays dormant except in the last test, so
// elsewhere no attack begins unless the test asks for it. Log lines tell which attack ran and how
// often.
struct Choice {
  int health;
  const char* attack;
};

// Above 6 straight at him, below 4 the two-wall bank shot, 4 to 6 the bank shot.
class AttackChoice : public BossHall, public ::testing::WithParamInterface<Choice> {};

// The same health is kept for both Attack calls, so a second start would log the same name again
// and raise the count to 2.
TEST_P(AttackChoice, FollowsHealthAtEachBoundary) {
  PlacePlayer(-6, 0);
  boss->health = GetParam().health;
  boss->Attack();
  const std::string name = GetParam().attack;
  EXPECT_TRUE(Logged("BOSS+" + name)) << "health " << GetParam().health;
  EXPECT_EQ(boss->lastAttackName(), name);
  EXPECT_TRUE(boss->isAttack);
  EXPECT_EQ(bc->state, CharacterState::In) << "every attack starts with a charge";
  // One attack at a time.
  boss->Attack();
  EXPECT_EQ(CountLogged("BOSS+" + name), 1u);
}

// The pairs 7 and 6, and 4 and 3, stand on either side of the two limits, so a comparison that is
// off by one fails here.
INSTANTIATE_TEST_SUITE_P(Boundaries, AttackChoice,
                         ::testing::Values(Choice{9, "DashStraight"}, Choice{7, "DashStraight"}, Choice{6, "Dash2"},
                                           Choice{4, "Dash2"}, Choice{3, "Dash3"}, Choice{1, "Dash3"}));

// Health goes 7, 4, 1, -2: 4 picks Dash2, 1 picks Dash3, and the third strike kills.
TEST_F(BossHall, ThreeStrikesWalkTheAttacksDownToDeath) {
  PlacePlayer(-6, 0);
  boss->health = 7;
  const char* expected[] = {"Dash2", "Dash3"};
  for (const char* next : expected) {
    boss->GetDamage(3);
    Run(3.1f);  // the guard ends
    ASSERT_FALSE(boss->isAttack);
    boss->Attack();
    EXPECT_EQ(boss->lastAttackName(), next) << "health " << boss->health;
    // The attack just begun is dropped by hand; with isAttack still set, the next round's Attack
    // would do nothing.
    bc->Cancel();
    boss->isAttack = false;
  }
  EXPECT_EQ(boss->health, 1);
  // The second strike's guard ran out inside the loop, so canGetDamage is the one flag left to set
  // for the last strike.
  boss->canGetDamage = true;
  boss->GetDamage(3);
  EXPECT_TRUE(boss->isDie);
  EXPECT_EQ(deaths, 1);
}

TEST_F(BossHall, GuardHoldsThreeSecondsOfEngineTimeAndStretchesInBulletTime) {
  boss->health = 9;
  boss->GetDamage(3);
  EXPECT_EQ(boss->health, 6);
  EXPECT_FALSE(boss->canGetDamageAbove);
  EXPECT_NEAR(boss->GuardTimeLeft(), 3.0f, 0.05f);
  Run(2.9f);
  boss->GetDamage(3);
  EXPECT_EQ(boss->health, 6) << "a second strike within 3 s does nothing";
  // This strike lands 3.1 s after the first but only 0.2 s after the ignored one, so it also
  // proves that an ignored strike does not start the guard over.
  Run(0.2f);
  boss->GetDamage(3);
  EXPECT_EQ(boss->health, 3);

  // In bullet time the same 3 s take longer on the wall clock.
  Run(3.1f);
  engine::Time::timeScale = 0.5f;
  boss->GetDamage(3);
  EXPECT_EQ(boss->health, 0);
  Run(4.0f);  // 2 s of engine time
  EXPECT_FALSE(boss->canGetDamageAbove);
  // The two waits make 6.2 s on the wall clock, which at half speed is 3.1 s of engine time, just
  // past the guard.
  Run(2.2f);
  EXPECT_TRUE(boss->canGetDamageAbove);
}

TEST_F(BossHall, LateInTheChargeStrikesGlanceOff) {
  PlacePlayer(-6, 0);
  ASSERT_TRUE(bc->StartIn());
  bc->mouse = engine::Vector2(-6, 0);
  // The first check is made well inside the charge, to show that charging alone does not protect
  // the boss. The 120 is a limit in frames, about 2 s.
  ASSERT_TRUE(host.StepUntil([&] { return bc->inAccumulatedTime > 0.6f; }, 120));
  EXPECT_TRUE(boss->canGetDamage);
  ASSERT_TRUE(host.StepUntil([&] { return bc->inAccumulatedTime > bc->midDashThreshHold; }, 120));
  EXPECT_FALSE(boss->canGetDamage) << "cleared in the frame the charge passes its middle threshold";
  boss->GetDamage(3);
  EXPECT_EQ(boss->health, 9);
  EXPECT_TRUE(boss->canGetDamageAbove) << "an ignored strike starts no guard";
}

TEST_F(BossHall, HatsFollowHealthDividedByThree) {
  struct Case {
    int before, strike, hats;
  };
  // 8 - 3 leaves 5, and 5 / 3 rounds down to 1 hat; 1 - 3 leaves -2, which gives 0. The killing
  // case stands last because the boss is dead after it.
  for (const Case c : {Case{8, 3, 1}, Case{9, 3, 2}, Case{12, 3, 3}, Case{1, 3, 0}}) {
    boss->health = c.before;
    // Each strike starts a guard and the cases are a single frame apart, so without this reset the
    // second case would be ignored.
    boss->canGetDamageAbove = true;
    boss->canGetDamage = true;
    boss->GetDamage(c.strike);
    host.Step();
    EXPECT_EQ(HatsShown(), c.hats) << c.before << " - " << c.strike;
  }
}

TEST_F(BossHall, AKillingStrikeDiesFirstThenStillShowsTheHurt) {
  boss->health = 1;
  auto* body = boss->GetComponent<engine::Collider2D>();
  ASSERT_TRUE(body->enabled());
  // A charge is under way when the strike lands, so that the Idle state below shows the death
  // ending it.
  ASSERT_TRUE(bc->StartIn());
  boss->GetDamage(3);
  EXPECT_TRUE(boss->isDie);
  // Health is not held at zero: 1 - 3 is kept as -2.
  EXPECT_EQ(boss->health, -2);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(body->enabled());
  EXPECT_TRUE(boss->diedObj->activeSelf());
  EXPECT_FALSE(boss->attackRange->enabled());
  EXPECT_EQ(bc->state, CharacterState::Idle) << "the charge is dropped";
  EXPECT_FALSE(boss->canGetDamageAbove) << "the guard still starts";
  host.Step();
  EXPECT_EQ(HatsShown(), 0);
  // Dead once; the body stays.
  boss->canGetDamageAbove = true;
  // With the guard lifted, the strike and the direct GetDeath both reach a boss already dead, and
  // neither may report a second death.
  boss->GetDamage(3);
  boss->GetDeath();
  EXPECT_EQ(deaths, 1);
  Run(5.0f);
  EXPECT_NE(engine::FindObjectOfType<BossEnemy>(), nullptr);
}

TEST_F(BossHall, DyingInTheBankShotSearchReleasesNothing) {
  PlacePlayer(-6, 3);
  boss->health = 5;
  boss->Attack();
  ASSERT_EQ(boss->lastAttackName(), "Dash2");
  Run(0.3f);
  // Health 5 was needed to pick the bank shot; now it is lowered so that one strike kills in the
  // middle of the charge.
  boss->health = 1;
  boss->GetDamage(3);
  ASSERT_TRUE(boss->isDie);
  const engine::Vector3 at = boss->transform()->position();
  // The attack is not cut off by the death: it runs on to its end and clears isAttack itself, and
  // both log lines below come from it.
  ASSERT_TRUE(host.StepUntil([&] { return !boss->isAttack; }, 600));
  EXPECT_TRUE(Logged("before dash2"));
  EXPECT_TRUE(Logged("Dash2True"));
  EXPECT_EQ(bc->state, CharacterState::Idle);
  EXPECT_EQ(boss->transform()->position(), at) << "no dash left";
}

TEST_F(BossHall, RefusedChargesEndTheBankShotsAtOnceButNotTheStraightDash) {
  PlacePlayer(-6, 0);
  // A charge starts only from Idle, and 100 s of tiredness outlasts the test, so every StartIn
  // here is refused.
  bc->state = CharacterState::Tired;
  bc->dashTiredTimeRemained = 100.0f;
  boss->health = 5;
  boss->Attack();
  EXPECT_FALSE(boss->isAttack) << "Dash2 ends at once when the controller refuses";
  boss->health = 2;
  boss->Attack();
  EXPECT_FALSE(boss->isAttack) << "and so does Dash3";

  boss->health = 9;
  boss->canGetDamageTime = 500;
  // Cleared first, so that its return to true marks the moment the rest begins.
  boss->canGetDamage = false;
  boss->Attack();
  EXPECT_TRUE(boss->isAttack);
  // The checks fall at 0.75, 0.85 and 1.4 s. The rest starts at 0.8 s and lasts canGetDamageTime,
  // 500 ms, so the attack ends at about 1.3 s, between the last two.
  Run(0.75f);
  EXPECT_TRUE(boss->isAttack);
  EXPECT_FALSE(boss->canGetDamage);
  Run(0.1f);
  EXPECT_TRUE(boss->canGetDamage) << "the rest begins after 800 ms though nothing was released";
  EXPECT_EQ(bc->state, CharacterState::Tired);
  Run(0.55f);
  EXPECT_FALSE(boss->isAttack);
}

TEST_F(BossHall, BeyondAttackDistanceItTurnsButNeverAttacksNorMoves) {
  boss->attackDistance = 5.0f;
  boss->pursuitDistance = 30.0f;
  // He is some 12 to 13 units off, beyond the attack distance of 5 but within the pursuit distance
  // of 30.
  PlacePlayer(-6, 4);
  boss->isTrigger = true;
  const engine::Vector3 at = boss->transform()->position();
  Run(4.0f);
  EXPECT_EQ(boss->state, EnemyState::pursuit);
  EXPECT_FALSE(boss->isAttack);
  EXPECT_EQ(bc->state, CharacterState::Idle);
  EXPECT_EQ(boss->transform()->position(), at);
  EXPECT_FALSE(Logged("BOSS+DashStraight"));
}

}  // namespace
