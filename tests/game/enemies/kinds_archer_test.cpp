// The archer: its arrow is shown by its own draw animation (the clip's ShowWeapon event) and stays.
#include <gtest/gtest.h>

#include "KindsYard.h"
#include "enemies/GongEnemy.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

using kinds_yard::KindsYard;

namespace {

TEST_F(KindsYard, TheArchersDrawShowsItsArrowAndNothingHidesItAgain) {
  auto* a = Spawn<GongEnemy>("templates/archer.json", 10, 0, FacingToward(-1, 0));
  ASSERT_NE(a, nullptr);
  engine::GameObject* arrow = a->Weapon.get();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->name, "Arrow");
  EXPECT_EQ(a->animator->gameObject(), a->gameObject()) << "clip events reach only the animator's object";

  // Dormant, so the state machine starts no swing of its own and the draw below comes only from
  // the direct call.
  a->isTrigger = false;
  Run(1.0f);
  EXPECT_FALSE(arrow->activeSelf()) << "standing and walking show no arrow";

  a->Attack();
  int frames = 0;
  // The comma expression counts a frame only when the arrow is still hidden, then yields false so
  // that stepping goes on.
  ASSERT_TRUE(host.StepUntil([&] { return arrow->activeSelf() || (++frames, false); }, 60));
  // The event sits 0.15 s into the draw; the trigger is taken on the next animation step.
  EXPECT_GE(frames, 8);
  // 0.15 s is 9 frames and taking the trigger adds about one, so 10 is expected, with two either
  // way.
  EXPECT_LE(frames, 12);
  // The transition may still be blending, in which case the draw is the next state and not yet the
  // current one.
  EXPECT_TRUE(a->animator->GetCurrentAnimatorStateInfo(0).IsName("Attack") ||
              a->animator->GetNextAnimatorStateInfo(0).IsName("Attack"));
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u) << "the event found its receiver";

  Run(3.0f);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_TRUE(a->animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(KindsYard, AnArcherInRangeShootsDownItsLaneAtTheSwordsman) {
  // Enough health to outlive the hit, since a dead swordsman would halt the archer's state
  // machine.
  player->health = player->healthMax = 100;
  auto* a = Spawn<GongEnemy>("templates/archer.json", 9, 0, FacingToward(0, 1));
  ASSERT_TRUE(host.StepUntil([&] { return !hazards->hits.empty(); }, 60 * 8));
  EXPECT_EQ(hazards->hits.front().get(), a);
  EXPECT_EQ(a->state, EnemyState::attack);
  EXPECT_TRUE(host.StepUntil([&] { return a->Weapon->activeSelf(); }, 30)) << "the same swing draws the arrow";
  // For comparison, the sabre soldier swings from 1.5 units.
  EXPECT_GT(engine::Vector3::Distance(a->transform()->position(), player->transform()->position()), 3.0f)
      << "it shoots from afar, it does not walk up to swing";
}

}  // namespace
