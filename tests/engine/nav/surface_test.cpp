// The level's navigation surface: what it carves, and rebuilds on a worker thread while agents walk.
#include <thread>

#include "NavFixture.h"
#include "engine/core/Log.h"

namespace nav_test {
namespace {

using SurfaceTest = NavTest;

TEST_F(SurfaceTest, MeshCoversTheGroundAndKeepsClearOfWalls) {
  NavMeshSurface* s = Surface({0, 0}, {20, 12}, 0.5f);
  Wall("block", {0, 0}, {4, 4});
  Wall("trigger zone", {6, 0}, {2, 2})->GetComponent<BoxCollider2D>()->set_isTrigger(true);
  Wall("other layer", {-6, 0}, {2, 2})->set_layer(0);
  EXPECT_FALSE(s->hasNavMesh());
  ASSERT_TRUE(s->BuildNavMesh());
  EXPECT_EQ(s->navMeshVersion(), 1);
  EXPECT_GT(s->polygonCount(), 0);
  EXPECT_EQ(s->lastBuildThread(), std::this_thread::get_id());

  struct Case {
    Vector2 p;
    bool onMesh;      // the point itself is walkable
    Vector2 nearest;  // else the nearest walkable point, roughly
  } cases[] = {
      {{-4, 4}, true, {}},           {{6, 0}, true, {}},  // triggers are not walls
      {{-6, 0}, true, {}},                                // nor are other layers
      {{0, 1}, false, {0, 2.5f}},                         // inside the block: out past its face by the radius
      {{2.2f, 0}, false, {2.5f, 0}},                      // within the radius of the face
      {{9.8f, 0}, false, {9.5f, 0}},                      // within the radius of the bounds' edge
      {{0, 5.8f}, false, {0, 5.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
    Vector2 out;
    ASSERT_TRUE(s->SamplePosition(c.p, 5, out));
    if (c.onMesh) {
      EXPECT_NEAR((out - c.p).magnitude(), 0, 1e-3f);
    } else {
      EXPECT_NEAR(out.x, c.nearest.x, 0.15f);
      EXPECT_NEAR(out.y, c.nearest.y, 0.15f);
    }
  }
  Vector2 out;
  EXPECT_FALSE(s->SamplePosition({0, 20}, 3, out)) << "nothing within reach";
}

TEST_F(SurfaceTest, BoundsDefaultToTheWallsAndABuildWithoutGroundSaysWhy) {
  NavMeshSurface* s = Surface({0, 0}, {0, 0});
  {
    Debug::Capture log;
    EXPECT_FALSE(s->BuildNavMesh());
    EXPECT_TRUE(
        log.Contains("NavMeshSurface on 'Level': no navigation mesh: the bounds have no area", LogLevel::Error));
  }
  // Four walls enclose a room; the mesh lies inside them.
  Wall("north", {0, 5.5f}, {12, 1});
  Wall("south", {0, -5.5f}, {12, 1});
  Wall("east", {5.5f, 0}, {1, 12});
  Wall("west", {-5.5f, 0}, {1, 12});
  ASSERT_TRUE(s->BuildNavMesh());
  Vector2 out;
  ASSERT_TRUE(s->SamplePosition({0, 0}, 1, out));
  ASSERT_TRUE(s->SamplePosition({0, 9}, 10, out));
  EXPECT_NEAR(out.y, 4.5f, 0.15f);
}

// When a rebuilt mesh goes in must not hang on the worker's speed, or one seed would play differently on a
// loaded machine: it goes in at the second navigation step after the request, a quick build and a long one.
TEST_F(SurfaceTest, ARebuiltMeshGoesInAtTheSecondStepHoweverLongItsBuildTakes) {
  struct Case {
    const char* name;
    float side;  // a square surface this wide, with a grid of pillars
    int pillars;
  } cases[] = {{"a small room", 12, 2}, {"a wide field of pillars", 80, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshSurface* s = Surface({0, 0}, {c.side, c.side});
    for (int i = 0; i < c.pillars; ++i)
      for (int k = 0; k < c.pillars; ++k)
        Wall("pillar", {(i + 0.5f) * c.side / c.pillars - c.side / 2, (k + 0.5f) * c.side / c.pillars - c.side / 2},
             {0.6f, 0.6f});
    Frames(1);
    ASSERT_EQ(s->navMeshVersion(), 1);
    Task rebuilt = s->UpdateNavMeshAsync();
    Frames(1);
    EXPECT_EQ(s->navMeshVersion(), 1) << "not yet at the first step";
    Frames(1);
    EXPECT_EQ(s->navMeshVersion(), 2) << "in use at the second, after " << s->lastBuildMilliseconds() << " ms";
    EXPECT_TRUE(rebuilt.IsCompletedSuccessfully());
    host.EmptyScene();
  }
}

// As a breakable shatters: its wall is destroyed and the rebuild starts in the same frame; agents
// keep walking during the build and walk through the opened gap after it.
TEST_F(SurfaceTest, RebuildOnAWorkerThreadWhileAgentsWalkKeepsEveryAgent) {
  NavMeshSurface* s = Surface({0, 0}, {30, 12});
  Wall("upper", {0, 3.5f}, {1, 5});   // y 1..6
  Wall("lower", {0, -3.5f}, {1, 5});  // y -6..-1
  GameObject* breakable = Wall("breakable", {0, 0}, {1, 2});
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 8; ++i)
    agents.push_back(Agent("enemy" + std::to_string(i), {-12.0f + (i % 4) * 1.5f, -3.0f + (i / 4) * 6.0f}));
  Frames(1);
  ASSERT_EQ(s->navMeshVersion(), 1);
  ASSERT_EQ(s->agentCount(), 8);
  for (auto* a : agents) a->SetDestination(Vector3(10, 0, 0));
  Seconds(1.5f);
  for (auto* a : agents) EXPECT_LT(XY(a).x, -0.5f) << "the gap is still shut";

  Destroy(breakable);
  Task rebuilt = s->UpdateNavMeshAsync();
  EXPECT_TRUE(s->isBuilding());
  EXPECT_FALSE(rebuilt.IsCompleted());
  EXPECT_EQ(s->navMeshVersion(), 1);

  std::vector<Vector2> last;
  for (auto* a : agents) last.push_back(XY(a));
  int frames = 0;
  const float maxStep = 3.5f * kFrame * 1.5f;
  auto noJumps = [&] {
    ++frames;
    for (size_t i = 0; i < agents.size(); ++i) {
      EXPECT_LT((XY(agents[i]) - last[i]).magnitude(), maxStep) << "no jump, frame " << frames;
      last[i] = XY(agents[i]);
    }
  };
  ASSERT_TRUE(FramesUntil([&] { return s->navMeshVersion() == 2; }, 10, noJumps));
  for (int i = 0; i < 30; ++i) {  // and on past the swap
    Frames(1);
    noJumps();
  }
  EXPECT_NE(s->lastBuildThread(), std::this_thread::get_id()) << "built off the main thread";
  EXPECT_FALSE(s->isBuilding());
  EXPECT_EQ(s->agentCount(), 8);
  for (auto* a : agents) {
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->hasPath());
  }
  EXPECT_TRUE(rebuilt.IsCompletedSuccessfully());

  // Through the opened gap, every one of them.
  bool across = host.StepUntil(
      [&] {
        for (auto* a : agents)
          if (XY(a).x < 2.0f) return false;  // past the gap (they then jostle round the one goal)
        return true;
      },
      60 * 15, kFrame);
  EXPECT_TRUE(across);
}

TEST_F(SurfaceTest, RequestsDuringABuildAreServedByOneMoreBuild) {
  NavMeshSurface* s = Surface({0, 0}, {20, 12});
  GameObject* w = Wall("wall", {0, 0}, {2, 12});
  Frames(1);
  ASSERT_EQ(s->navMeshVersion(), 1);
  Task first = s->UpdateNavMeshAsync();
  Destroy(w);
  Task second = s->UpdateNavMeshAsync();
  Task third = s->UpdateNavMeshAsync();
  ASSERT_TRUE(FramesUntil([&] { return first.IsCompleted() && second.IsCompleted() && third.IsCompleted(); }, 10));
  EXPECT_TRUE(first.IsCompletedSuccessfully() && second.IsCompletedSuccessfully() && third.IsCompletedSuccessfully());
  EXPECT_EQ(s->navMeshVersion(), 3) << "the running build, then one for both queued requests";
  Vector2 out;
  ASSERT_TRUE(s->SamplePosition({0, 0}, 0.01f, out)) << "the last build saw the wall gone";

  // A surface switched off mid-build lets its agents go and cancels the wait.
  Task cut = s->UpdateNavMeshAsync();
  s->set_enabled(false);
  Frames(1);
  EXPECT_TRUE(cut.IsCanceled());
  EXPECT_FALSE(s->hasNavMesh());
}

}  // namespace
}  // namespace nav_test
