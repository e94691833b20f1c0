// The breakable scenery of levels 6 to 9 in play: each level's screens and jars close a short way that the
// enemies' navigation goes round; the swordsman's body breaks one, the level's explosion scatters its pieces
// (on the fragment layer until pushed), and once the navigation is rebuilt the way through is the shorter one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "combat/CharacterController.h"
#include "enemies/Enemy.h"
#include "enemies/ExplodeOnTriggerIn.h"
#include "enemies/ExplosionForceInScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Explodable.h"
#include "engine/render/PolygonSprite.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

struct Shortcut {
  int level;
  std::vector<std::string> breakables;  // what closes the short way, under /Breakables
  Vector2 from, to;                     // either side of it
};

class StoryBreakables : public ::testing::TestWithParam<Shortcut> {
 protected:
  void SetUp() override {
    common::ResetLinks();
    engine::PlayerPrefs::SetInt("Level_" + std::to_string(GetParam().level), 1);
    engine::SceneManager::LoadScene("Level_" + std::to_string(GetParam().level));
    host.Step(2);
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
  }
  /// The walking distance from `a` to `b` on the level's mesh, as an agent plans it.
  float Walk(engine::NavMeshAgent* agent, Vector2 a, Vector2 b) {
    agent->Warp(Vector3(a.x, a.y, 0));
    if (!agent->SetDestination(Vector3(b.x, b.y, 0))) return std::numeric_limits<float>::infinity();
    host.StepUntil([&] { return std::isfinite(agent->remainingDistance()); }, 30);
    return agent->remainingDistance();
  }

  testing_host::TestHost host;
};

TEST_P(StoryBreakables, BreakingTheScreenOpensTheShortWay) {
  const Shortcut& c = GetParam();
  const std::vector<ExplosionForceInScene*> explosions = engine::FindObjectsOfType<ExplosionForceInScene>();
  ASSERT_EQ(explosions.size(), 1u) << "one explosion per level with breakables";
  const std::vector<engine::NavMeshSurface*> surfaces = engine::FindObjectsOfType<engine::NavMeshSurface>();
  ASSERT_EQ(surfaces.size(), 1u);
  engine::NavMeshSurface* nav = surfaces[0];
  EXPECT_EQ(explosions[0]->navMeshSurface.get(), nav);
  ASSERT_TRUE(host.StepUntilWithin([&] { return nav->hasNavMesh(); }, 10));

  // Every breakable: a fracture whose pieces wait on the fragment layer, on the wall layer itself.
  const std::vector<ExplodeOnTriggerIn*> all = engine::FindObjectsOfType<ExplodeOnTriggerIn>();
  ASSERT_GE(all.size(), 2u);
  for (ExplodeOnTriggerIn* b : all) {
    ASSERT_NE(b->_explodable.get(), nullptr) << b->gameObject()->name;
    EXPECT_EQ(b->_explodable->fragmentLayer, ExplosionForceInScene::kFragmentLayer);
    EXPECT_EQ(b->gameObject()->layer(), CharacterController::kWallLayer);
  }

  // An enemy's agent walks the long way round while the short way is closed.
  Enemy* walker = engine::FindObjectsOfType<Enemy>().front();
  walker->isTrigger = false;  // its own behaviour stays out of the way
  auto* agent = walker->GetComponent<engine::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  const float before = Walk(agent, c.from, c.to);
  ASSERT_TRUE(std::isfinite(before)) << "the long way round is open";
  ASSERT_GT(before, 2.0f * (c.to - c.from).magnitude());

  // The swordsman's body meets the first; the others of the short way are broken by his next dashes.
  CharacterController* cc = CharacterController::Instance();
  std::vector<engine::Ref<GameObject>> closing;
  for (const std::string& n : c.breakables) {
    engine::Transform* t = GameObject::Find("Breakables")->transform()->Find(n);
    ASSERT_NE(t, nullptr) << n;
    closing.push_back(t->gameObject());
  }
  const int version = nav->navMeshVersion();
  const Vector3 at = closing.front()->transform()->position();
  cc->transform()->set_position(at + Vector3(0.2f, 0.2f, 0));
  engine::Physics2D::SyncTransforms();
  host.Step(2);
  EXPECT_FALSE(closing.front()) << "the body's touch broke it";
  const std::vector<engine::PolygonSprite*> pieces = engine::FindObjectsOfType<engine::PolygonSprite>();
  EXPECT_GE(pieces.size(), 6u);
  for (size_t i = 1; i < closing.size(); ++i)
    if (GameObject* g = closing[i].get()) g->GetComponent<ExplodeOnTriggerIn>()->OnExplode();
  cc->transform()->set_position(Vector3(c.from.x, c.from.y, 0));
  host.Step(3);
  for (engine::PolygonSprite* p : engine::FindObjectsOfType<engine::PolygonSprite>())
    EXPECT_EQ(p->gameObject()->layer(), 0) << "every piece in reach was pushed once";

  ASSERT_TRUE(host.StepUntilWithin([&] { return nav->navMeshVersion() > version && !nav->isBuilding(); }, 10));
  const float after = Walk(agent, c.from, c.to);
  EXPECT_LT(after, 1.6f * (c.to - c.from).magnitude()) << "the way through is open (before: " << before << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, StoryBreakables,
    ::testing::Values(Shortcut{6, {"ScreenWest"}, {-3.0f, 0.0f}, {-8.0f, 0.0f}},
                      Shortcut{7, {"JarsNW2", "JarsNW1", "JarsNW3"}, {-6.4f, 5.15f}, {-8.9f, 1.45f}},
                      Shortcut{8, {"ScreenWest"}, {-6.8f, 0.0f}, {-2.5f, 0.0f}},
                      Shortcut{9, {"WindowNorth"}, {-10.9f, 2.4f}, {-10.9f, 6.0f}}),
    [](const ::testing::TestParamInfo<Shortcut>& i) { return "Level_" + std::to_string(i.param.level); });

}  // namespace
