// Bodies of the kinds lie in the order they fell: each death sinks the body 0.1 further along -z than
// the one before, counted from the level's start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KindsYard.h"
#include "enemies/EnemyControlExtra.h"
#include "engine/nav/NavMeshAgent.h"

using kinds_yard::KindsYard;

namespace {

TEST_F(KindsYard, TheFifthKillOfTheLevelLiesAtDepthMinusHalfAUnit) {
  const std::vector<std::string> order = {"templates/spearman.json", "templates/ninja.json", "templates/archer.json",
                                          "templates/shield_bearer.json", "templates/ninja.json"};
  CountKills(static_cast<int>(order.size()) + 2);  // two enemies are left standing
  std::vector<Enemy*> fallen;
  float x = -8;
  for (const std::string& path : order) {
    Enemy* e = Spawn(path, x, 8);
    e->isTrigger = false;
    x += 4;
    host.Step(1);
    while (!e->isDie) e->GetDamage(3);
    EXPECT_FALSE(e->meshAgent->enabled());
    EXPECT_FLOAT_EQ(e->transform()->localPosition().z, 0.0f) << "not before half a second";
    Run(0.6f);
    fallen.push_back(e);
  }
  for (size_t i = 0; i < fallen.size(); ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(fallen[i]->enemyControlExtra->startCount, 7);
    EXPECT_EQ(fallen[i]->enemyControlExtra->enemyCount, 6 - static_cast<int>(i));
    EXPECT_NEAR(fallen[i]->transform()->localPosition().z, -0.1f * static_cast<float>(i + 1), 1e-5f);
  }
  EXPECT_NEAR(fallen.back()->transform()->localPosition().z, -0.5f, 1e-5f);
  EXPECT_NEAR(fallen.back()->transform()->localPosition().x, 8.0f, 1e-4f) << "x and y are kept";
}

}  // namespace
