// The ninja: the danger sign that several ninjas share through the swordsman's warning count, and the
// cloak on animation layer 1 (hidden while closing in, shown to strike or when hit).
#include <gtest/gtest.h>

#include <string>

#include "KindsYard.h"
#include "enemies/CiEnemy.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using engine::Vector3;
using kinds_yard::KindsYard;

namespace {

constexpr const char* kNinja = "templates/ninja.json";

bool SignShown(const CharacterController* p) { return p->objWarning->activeSelf(); }

bool OnLayer1(const CiEnemy* e, const char* state) { return e->animator->GetCurrentAnimatorStateInfo(1).IsName(state); }

TEST_F(KindsYard, TwoNinjasShareOneWarningSignUntilTheLastLeavesOrDies) {
  auto* a = Spawn<CiEnemy>(kNinja, 3, 0);
  auto* b = Spawn<CiEnemy>(kNinja, 0, 4);
  a->isTrigger = b->isTrigger = false;  // dormant: they stay where they are, the warning step still runs
  ASSERT_FLOAT_EQ(a->skillDistance, 5.0f);
  EXPECT_FALSE(SignShown(player));

  host.Step(1);
  EXPECT_EQ(player->countWarning, 2);
  EXPECT_TRUE(player->isWarning);
  EXPECT_TRUE(SignShown(player));

  a->GetDamage(a->health);
  ASSERT_TRUE(a->isDie);
  host.Step(1);
  EXPECT_EQ(player->countWarning, 1) << "the dead one no longer counts";
  EXPECT_FALSE(a->isPlayerNearby);
  EXPECT_TRUE(player->isWarning);
  EXPECT_TRUE(SignShown(player));
  host.Step(10);
  EXPECT_EQ(player->countWarning, 1) << "inside the radius the dead one joins and leaves within each frame";

  b->transform()->set_position(Vector3(0, 6, 0));
  host.Step(1);
  EXPECT_EQ(player->countWarning, 0);
  EXPECT_FALSE(player->isWarning);
  EXPECT_FALSE(SignShown(player));
}

TEST_F(KindsYard, ANinjaExactlyAtTheRadiusNeitherJoinsNorLeaves) {
  auto* n = Spawn<CiEnemy>(kNinja, 5, 0);
  n->isTrigger = false;
  struct Step {
    float x;
    int count;
    bool sign;
  };
  const Step steps[] = {
      {5.0f, 0, false},   // on the radius from outside: does not join
      {4.0f, 1, true},    // inside: joins
      {5.0f, 1, true},    // on the radius from inside: does not leave
      {5.01f, 0, false},  // outside: leaves
      {-4.99f, 1, true},  // any direction: the distance is what counts
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    n->transform()->set_position(Vector3(s.x, 0, 0));
    host.Step(1);
    EXPECT_EQ(player->countWarning, s.count);
    EXPECT_EQ(n->isPlayerNearby, s.count == 1);
    EXPECT_EQ(SignShown(player), s.sign);
  }
}

TEST_F(KindsYard, ANinjaRemovedWhileItCountsTakesItsShareOfTheWarningWithIt) {
  auto* a = Spawn<CiEnemy>(kNinja, 2, 0);
  auto* b = Spawn<CiEnemy>(kNinja, -2, 0);
  a->isTrigger = b->isTrigger = false;
  host.Step(1);
  ASSERT_EQ(player->countWarning, 2);

  engine::Destroy(a->gameObject());
  host.Step(1);
  EXPECT_EQ(player->countWarning, 1);
  EXPECT_TRUE(SignShown(player));
  engine::Destroy(b->gameObject());
  host.Step(1);
  EXPECT_EQ(player->countWarning, 0);
  EXPECT_FALSE(player->isWarning);
  EXPECT_FALSE(SignShown(player));
}

TEST_F(KindsYard, TheNinjaHidesWhileClosingInOnlyInsideItsRadius) {
  struct Case {
    float x;
    bool hides;
  };
  for (Case c : {Case{4.0f, true}, Case{8.0f, false}}) {
    SCOPED_TRACE(c.x);
    auto* n = Spawn<CiEnemy>(kNinja, c.x, 0, FacingToward(-1, 0));
    auto* body = n->transform()->Find("Figure/Body")->gameObject()->GetComponent<engine::SpriteRenderer>();
    engine::GameObject* head = n->transform()->Find("Figure/Head")->gameObject();
    engine::GameObject* blade = n->transform()->Find("Figure/Blade")->gameObject();
    host.Step(2);  // idle sees the swordsman; the next frame it pursues
    ASSERT_EQ(n->state, EnemyState::pursuit);
    EXPECT_EQ(OnLayer1(n, "CiHide"), c.hides);
    EXPECT_EQ(OnLayer1(n, "CiShow"), !c.hides);
    Run(0.3f);
    if (c.hides) {
      EXPECT_EQ(body->sprite->path(), "art/characters/ninja/hidden.svg") << "the body gives way to a smudge";
      EXPECT_FALSE(head->activeSelf());
      EXPECT_FALSE(blade->activeSelf());
    } else {
      EXPECT_EQ(body->sprite->path(), "art/characters/ninja/body.svg");
      EXPECT_TRUE(head->activeSelf());
      EXPECT_TRUE(blade->activeSelf());
    }
    engine::DestroyImmediate(n->gameObject());
  }
}

TEST_F(KindsYard, TheNinjaShowsItselfAndSwingsHalfASecondOfEngineTimeLater) {
  for (float timeScale : {1.0f, 0.5f}) {
    SCOPED_TRACE(timeScale);
    TimeManager::Instance()->enemyTime = 10;  // well past the first interval
    // Inside the attack distance, its back to him: it pursues (hidden) while it turns.
    auto* n = Spawn<CiEnemy>(kNinja, 1.2f, 0, FacingToward(1, 0));
    host.Step(2);
    ASSERT_EQ(n->state, EnemyState::pursuit);
    ASSERT_TRUE(OnLayer1(n, "CiHide"));

    engine::Time::timeScale = timeScale;
    ASSERT_TRUE(host.StepUntil([&] { return n->state == EnemyState::attack; }, 60));
    const float lastBefore = n->lastAttackTime;
    host.Step(1);  // the first attack step: shown at once, no swing yet
    EXPECT_TRUE(OnLayer1(n, "CiShow"));
    EXPECT_FALSE(n->attackRange->enabled());
    EXPECT_FLOAT_EQ(n->lastAttackTime, lastBefore);

    const float wait = 0.5f / timeScale;
    Run(wait - 0.05f);
    EXPECT_FALSE(n->attackRange->enabled()) << "still showing itself";
    EXPECT_FLOAT_EQ(n->lastAttackTime, lastBefore);
    Run(0.1f);
    EXPECT_TRUE(n->attackRange->enabled()) << "the base swing has run";
    EXPECT_GT(n->lastAttackTime, lastBefore);
    EXPECT_TRUE(OnLayer1(n, "CiShow"));
    engine::Time::timeScale = 1.0f;
    engine::DestroyImmediate(n->gameObject());
  }
}

TEST_F(KindsYard, AHitShowsTheNinjaBeforeItTakesTheDamage) {
  auto* n = Spawn<CiEnemy>(kNinja, 4, 0, FacingToward(-1, 0));
  host.Step(2);
  Run(0.3f);
  ASSERT_TRUE(OnLayer1(n, "CiHide"));
  engine::GameObject* head = n->transform()->Find("Figure/Head")->gameObject();
  ASSERT_FALSE(head->activeSelf());
  n->isTrigger = false;  // no pursuit step to hide it again
  n->health = 6;
  n->GetDamage(3);
  EXPECT_TRUE(OnLayer1(n, "CiShow"));
  EXPECT_EQ(n->health, 3);
  EXPECT_FALSE(n->isDie);
  Run(0.3f);  // past the hit stop
  EXPECT_TRUE(head->activeSelf());
}

}  // namespace
