// The boss's dash engine: its charge and release, its planner's paths off the walls and whether they meet
// the swordsman, its run's contact with him, and the state dump's boss section.
#include "BossHall.h"

#include <cmath>

#include "combat/BossDump.h"
#include "engine/physics/Collider2D.h"

namespace {

using boss_hall::BossHall;
using engine::Vector2;

// Many tests here do the state machine's work: they set the mouse point, call StartIn, wait for
// inAccumulatedTime to reach the wanted charge, call HandleOut and step until the state leaves
// Out. Others set the charge time by hand and call the planner with no charge running. Results are
// read from the position, mana, health and the planner's point and distance lists. AngleOf gives a
// direction in degrees from 0 up to 360, so straight down is 270 and not -90, and an aim can be
// compared with a search angle.
float AngleOf(Vector2 v) {
  float a = std::atan2(v.y, v.x) * 180.0f / 3.14159265f;
  return a < 0 ? a + 360.0f : a;
}

TEST_F(BossHall, ChargesOnlyFromIdleAndOncePerInterval) {
  bc->state = CharacterState::Tired;
  // The fixture has already let the first interval pass, so the state alone causes this refusal.
  EXPECT_FALSE(bc->StartIn());
  bc->state = CharacterState::Idle;
  ASSERT_TRUE(bc->StartIn());
  EXPECT_EQ(bc->state, CharacterState::In);
  bc->Cancel();
  EXPECT_EQ(bc->state, CharacterState::Idle);
  // Cancel brings Idle back at once but does not lift the interval: after 0.9 s a charge is still
  // refused, after 1.05 s it is accepted.
  Run(0.9f);
  EXPECT_FALSE(bc->StartIn()) << "within inInterval of enemy clock";
  Run(0.15f);
  EXPECT_TRUE(bc->StartIn());
}

TEST_F(BossHall, AnUnreleasedChargeIsForcedOutAfterAPause) {
  PlacePlayer(-6, 6);
  bc->mouse = Vector2(-6, -6);
  ASSERT_TRUE(bc->StartIn());
  ASSERT_TRUE(host.StepUntil([&] { return bc->state != CharacterState::In; }, 200));
  EXPECT_EQ(bc->state, CharacterState::ForceOut) << "the budget runs out at 2 s, past 1.9 s";
  EXPECT_NEAR(bc->inAccumulatedTime, 2.0f, 0.02f);
  // 0.25 s is still inside the pause of 300 ms; the further 0.1 s makes 0.35 and is past it.
  Run(0.25f);
  EXPECT_EQ(bc->state, CharacterState::ForceOut);
  Run(0.1f);
  EXPECT_EQ(bc->state, CharacterState::Out) << "released 300 ms of real time later";
}

TEST_F(BossHall, AShortChargeDashesTheShortDistanceAndCostsItsPrice) {
  PlacePlayer(-6, 6);
  // The aim runs along y = 0 while the swordsman stands at y = 6, so he is out of the dash's way.
  bc->mouse = Vector2(-6, 0);
  ASSERT_TRUE(bc->StartIn());
  ASSERT_TRUE(host.StepUntil([&] { return bc->inAccumulatedTime >= 0.4f; }, 60));
  const engine::Vector3 from = boss->transform()->position();
  // Forget lets the dash run on by itself while the test steps the frames that move it.
  bc->HandleOut().Forget();
  ASSERT_TRUE(host.StepUntil([&] { return bc->state != CharacterState::Out; }, 300));
  const engine::Vector3 to = boss->transform()->position();
  EXPECT_NEAR(engine::Vector3::Distance(from, to), bc->shortDashDistance, 0.01f);
  EXPECT_LT(to.x, from.x);
  EXPECT_FLOAT_EQ(bc->mana, 100.0f - bc->shortDashManaCost);
  EXPECT_EQ(bc->state, CharacterState::Idle);
}

TEST_F(BossHall, PlansOffTheWallsAndSaysWhetherThePathMeetsHim) {
  // From (6, 0) east: the east wall's face is at x = 12; a charge of 1 s plans half the full distance.
  bc->inAccumulatedTime = 1.0f;
  bc->mouse = Vector2(20, 0);
  const float L = bc->fullDashDistance * 1.0f / bc->maxInTime();
  // The path must be longer than the 6 units to the wall, or there is no bounce to check. With an
  // L of 10 the points would be (6, 0), (12, 0) and (8, 0).
  ASSERT_GT(L, 6.0f);
  PlacePlayer(-8, -6);
  EXPECT_FALSE(bc->CalculateBouncePoint()) << "no leg reaches him, though the path is sound";
  // Start, wall and end: a path has one point more than it has legs.
  ASSERT_EQ(bc->bouncePointList.size(), 3u);
  EXPECT_NEAR(bc->bouncePointList[1].x, 12.0f, 0.01f);
  EXPECT_NEAR(bc->sumDistanceList.back(), L, 0.01f);
  EXPECT_NEAR(bc->bouncePointList[2].x, 12.0f - (L - 6.0f), 0.02f) << "the leg reflected back west";

  PlacePlayer(9, 0);
  EXPECT_TRUE(bc->CalculateBouncePoint()) << "he stands on the first leg";
  // He is now 0.2 off the line of the leg, and the path still counts as meeting him.
  PlacePlayer(11, 0.2f);
  EXPECT_TRUE(bc->CalculateBouncePoint());
}

TEST_F(BossHall, WedgedInACornerThePlanStopsWithAnError) {
  bc->inAccumulatedTime = 1.0f;
  // This is 0.004 short of both the east face at x = 12 and the north face at y = 8, and the aim
  // goes straight into the corner. The boss itself is not moved.
  bc->playerPos = Vector2(11.996f, 7.996f);
  bc->mouse = bc->playerPos + Vector2(1, 1);
  PlacePlayer(-8, -6);
  EXPECT_FALSE(bc->CalculateBouncePoint());
  // The log is searched for this very text, so rewording the message breaks the test.
  EXPECT_TRUE(host.log().Contains("出现卡墙情况", engine::LogLevel::Error));
}

TEST_F(BossHall, TheTwoWallBankShotFindsHimAroundTheCorners) {
  // Off the floor and then the east wall: his image through that corner is under 8 away, within the
  // charge the search reaches.
  PlaceBoss(9, -6);
  // Mirrored in the floor at y = -8 and the wall at x = 12, he appears at (14.5, -11.7). From (9,
  // -6) that is 5.5 across and 5.7 down, about 7.9 away.
  PlacePlayer(9.5f, -4.3f);
  host.Step();
  boss->health = 2;
  boss->Attack();
  ASSERT_EQ(boss->lastAttackName(), "Dash3");
  ASSERT_TRUE(host.StepUntil([&] { return bc->state == CharacterState::Out; }, 300));
  const Vector2 aim = bc->mouse - bc->bouncePointList.front();
  // Start, two walls and end make four points; a path off one wall has three.
  EXPECT_GT(bc->bouncePointList.size(), 3u) << "released along a path off at least two walls";
  EXPECT_GT(std::abs(AngleOf(aim) - 120.0f), 1.0f) << "the search found a shot (it did not end on its last angle)";
}

TEST_F(BossHall, ItsRunHurtsHimOnContactUnlessHeIsDashing) {
  PlacePlayer(-1, 0);
  player->health = 3;
  boss->damage = 1;
  bc->mouse = Vector2(-1, 0);
  ASSERT_TRUE(bc->StartIn());
  ASSERT_TRUE(host.StepUntil([&] { return bc->inAccumulatedTime >= 1.0f; }, 120));
  bc->HandleOut().Forget();
  ASSERT_TRUE(host.StepUntil([&] { return bc->state != CharacterState::Out; }, 400));
  EXPECT_EQ(player->health, 2);
  EXPECT_FLOAT_EQ(player->manaRegen, 100.0f) << "a blow of the boss quickens his breath";

  // Back to its place and through him again while he dashes: nothing.
  Run(3.0f);
  PlaceBoss(6, 0);
  PlacePlayer(-1, 0);
  host.Step();
  // Aim and charge time repeat the first run, so the swordsman's state is what makes the
  // difference.
  bc->mouse = Vector2(-1, 0);
  ASSERT_TRUE(bc->StartIn());
  ASSERT_TRUE(host.StepUntil([&] { return bc->inAccumulatedTime >= 1.0f; }, 120));
  // Set by hand just before the release and put back after the run, so that he counts as dashing
  // for the whole of it.
  player->state = CharacterState::Out;
  bc->HandleOut().Forget();
  ASSERT_TRUE(host.StepUntil([&] { return bc->state != CharacterState::Out; }, 400));
  player->state = CharacterState::Idle;
  EXPECT_EQ(player->health, 2);
}

TEST_F(BossHall, ABossKilledMidRunKeepsItsBodyColliderOff) {
  PlacePlayer(-6, 6);
  bc->mouse = Vector2(-6, 0);
  ASSERT_TRUE(bc->StartIn());
  ASSERT_TRUE(host.StepUntil([&] { return bc->inAccumulatedTime >= 1.0f; }, 120));
  bc->HandleOut().Forget();
  host.Step(3);
  ASSERT_EQ(bc->state, CharacterState::Out);
  boss->health = 1;
  boss->canGetDamage = true;
  boss->GetDamage(3);
  ASSERT_TRUE(boss->isDie);
  EXPECT_EQ(bc->state, CharacterState::Idle) << "the death cancels the controller, but the run goes on";
  // The state cannot tell when the run ends, since the death has already set it to Idle; the
  // distance left can.
  ASSERT_TRUE(host.StepUntil([&] { return bc->remainedDistance <= 0.0f; }, 400));
  Run(0.2f);  // its end: the 50 ms wait, then the state and the collider
  auto* body = boss->GetComponent<engine::Collider2D>();
  EXPECT_FALSE(body->enabled()) << "a corpse the swordsman's dash could mark would be struck again";
}

TEST_F(BossHall, IdleItEasesOutOfWhateverItOverlaps) {
  PlacePlayer(-8, -6);
  // Its trigger (radius 0.8) reaches into the east wall, whose face is at x = 12.
  PlaceBoss(11.6f, 0);
  Run(3.0f);
  EXPECT_NEAR(boss->transform()->position().x, 12.0f - bc->characterRadius, 0.02f)
      << "it settles characterRadius from the wall's closest point";
  // The wall's closest point is at the boss's own height, so the push has no upward or downward
  // part.
  EXPECT_NEAR(boss->transform()->position().y, 0.0f, 0.01f);

  // No layer condition: the swordsman's own trigger pushes it too.
  PlaceBoss(0, 0);
  PlacePlayer(1.2f, 0);
  Run(3.0f);
  EXPECT_LT(boss->transform()->position().x, -0.1f);

  // While charging it holds its ground.
  PlaceBoss(11.6f, 0);
  PlacePlayer(-8, -6);
  bc->mouse = Vector2(-8, 0);
  ASSERT_TRUE(bc->StartIn());
  // From this same spot the idle boss was pushed away above, so staying put comes from the charge.
  host.Step(20);
  EXPECT_NEAR(boss->transform()->position().x, 11.6f, 0.01f);
}

TEST_F(BossHall, TheDumpShowsHealthAttackGuardAndDash) {
  PlacePlayer(-6, 0);
  boss->health = 5;
  boss->Attack();
  // The strike comes after the attack was chosen: health drops from 5 to 2, which would pick
  // Dash3, yet the dump must still name the running Dash2.
  boss->GetDamage(3);
  host.Step();
  const engine::Json j = BossDump::Boss();
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j["health"], 2);
  EXPECT_EQ(j["attack"], "Dash2");
  EXPECT_EQ(j["isAttack"], true);
  EXPECT_NEAR(j["guardTimer"].get<float>(), 3.0f, 0.05f);
  EXPECT_EQ(j["dash"]["state"], "In");
  EXPECT_GE(j["dash"]["bouncePointList"].size(), 2u);
}

}  // namespace
