// Every enemy kind's template: its class and counted kind, the parts the base behaviour needs, an
// animation graph whose clips animate parts that exist, the strikes it takes, and a fight it can win.
#include <gtest/gtest.h>

#include <string>

#include "KindsYard.h"
#include "enemies/EnemyControlExtra.h"
#include "enemies/FindEnemyScript.h"
#include "engine/anim/Animator.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"

using kinds_yard::KindsYard;

namespace {

struct Kind {
  const char* path;
  const char* type;
  int enemyType;
  int strikes;  // dash strikes of 3 that kill it
};
const Kind kKinds[] = {
    {"templates/spearman.json", "Enemy", 2, 1},
    {"templates/archer.json", "GongEnemy", 3, 1},
    {"templates/shield_bearer.json", "DunEnemy", 4, 2},
    {"templates/ninja.json", "CiEnemy", 5, 1},
};

bool HasTrigger(const engine::Animator* a, const std::string& name) {
  for (const auto& p : a->parameters())
    if (p.name == name) return p.type == engine::AnimatorControllerParameterType::Trigger;
  return false;
}

TEST_F(KindsYard, EachKindIsBuiltForTheBaseBehaviourAndCountsAsItsKind) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.path);
    Enemy* e = Spawn(k.path, 8, 8);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->TypeName(), k.type);
    EXPECT_EQ(e->enemyType, k.enemyType);
    EXPECT_EQ(e->gameObject()->layer(), 6);
    EXPECT_FLOAT_EQ(e->pursuitAngle, 360.0f);

    ASSERT_NE(e->attackRange.get(), nullptr);
    EXPECT_EQ(e->attackRange->gameObject()->tag(), "Damage");
    EXPECT_TRUE(e->attackRange->isTrigger());
    EXPECT_FALSE(e->attackRange->enabled());
    auto* link = e->attackRange->gameObject()->GetComponent<FindEnemyScript>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetEnemyScript(), e);
    ASSERT_NE(e->meshAgent.get(), nullptr);
    ASSERT_NE(e->diedObj.get(), nullptr);
    EXPECT_FALSE(e->diedObj->activeSelf());
    ASSERT_NE(e->hitEffect.get(), nullptr);
    ASSERT_NE(e->finishEffect.get(), nullptr);
    ASSERT_NE(e->enemyControlExtra.get(), nullptr);

    ASSERT_NE(e->animator.get(), nullptr);
    const engine::Animator* anim = e->animator.get();
    for (const char* t : {"Attack", "Idle", "Move"}) EXPECT_TRUE(HasTrigger(anim, t)) << t;
    for (const char* s : {"Attack", "Die"}) EXPECT_TRUE(anim->HasState(0, engine::Animator::StringToHash(s))) << s;
    if (std::string(k.type) == "CiEnemy") {
      ASSERT_EQ(anim->layerCount(), 2);
      for (const char* s : {"CiShow", "CiHide"}) EXPECT_TRUE(anim->HasState(1, engine::Animator::StringToHash(s))) << s;
    }
    // Every curve of every clip drives a part of this figure (a misspelt path would animate nothing).
    for (const auto& clip : anim->controller()->animationClips())
      for (const auto& c : clip->curves())
        EXPECT_NE(anim->transform()->Find(c.path), nullptr) << clip->name() << ": " << c.path;

    const auto& sprites = e->enemyControlExtra->characterSprites;
    ASSERT_GE(sprites.size(), 4u);
    for (const auto& s : sprites) EXPECT_NE(s.get(), nullptr);
    engine::DestroyImmediate(e->gameObject());
  }
}

TEST_F(KindsYard, EachKindFallsToItsStrikesAndLiesOnTheDeadBodyLayer) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.path);
    Enemy* e = Spawn(k.path, 8, 8);
    e->isTrigger = false;
    host.Step(1);
    for (int i = 1; i <= k.strikes; ++i) {
      EXPECT_FALSE(e->isDie) << "before strike " << i;
      e->GetDamage(3);
    }
    EXPECT_TRUE(e->isDie);
    Run(1.5f);  // the fall has played
    ASSERT_TRUE(e->animator->GetCurrentAnimatorStateInfo(0).IsName("Die"));
    for (const auto& s : e->enemyControlExtra->characterSprites) {
      SCOPED_TRACE(s->gameObject()->name);
      EXPECT_EQ(s->sortingLayerName, "DiedBody");
      // The fallen body replaces the standing figure.
      EXPECT_NEAR(s->color.a, s->gameObject()->name == "Corpse" ? 1.0f : 0.0f, 1e-3f);
    }
    EXPECT_TRUE(e->diedObj->activeSelf());
    engine::DestroyImmediate(e->gameObject());
  }
}

TEST_F(KindsYard, EachKindClosesInAndItsSwingReachesTheSwordsman) {
  player->health = player->healthMax = 100;  // he takes every kind's swing and lives
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.path);
    PlacePlayer(0, 0);
    hazards->hits.clear();
    Enemy* e = Spawn(k.path, 0, -9, FacingToward(0, -1));  // its back to him
    ASSERT_TRUE(host.StepUntil([&] { return !hazards->hits.empty(); }, 60 * 10))
        << "state " << static_cast<int>(e->state) << " at " << e->transform()->position().x << ", "
        << e->transform()->position().y;
    EXPECT_EQ(hazards->hits.front().get(), e) << "the zone names its own enemy";
    EXPECT_EQ(e->state, EnemyState::attack);
    engine::DestroyImmediate(e->gameObject());
    Run(1.2f);  // past his invulnerability after the hit
  }
}

}  // namespace
