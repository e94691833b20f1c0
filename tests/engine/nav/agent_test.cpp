// Agents on the level's surface: walking around walls, scaled time, being dragged by nextPosition.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "NavFixture.h"
#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"

namespace nav_test {
namespace {

using AgentTest = NavTest;

// Distance from p to the box of centre c and size s (0 inside).
float BoxDistance(Vector2 p, Vector2 c, Vector2 s) {
  float dx = std::max(std::fabs(p.x - c.x) - s.x * 0.5f, 0.0f);
  float dy = std::max(std::fabs(p.y - c.y) - s.y * 0.5f, 0.0f);
  return std::sqrt(dx * dx + dy * dy);
}

TEST_F(AgentTest, AgentWalksAroundAnObstacleToItsGoal) {
  Surface({0, 0}, {20, 12});
  const Vector2 wallAt(0, -1.5f), wallSize(1, 9);  // from the bottom edge up to y = 3; the way round is above
  Wall("wall", wallAt, wallSize);
  NavMeshAgent* a = Agent("walker", {-6, -3});
  Frames(1);
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination(Vector3(6, -3, 0)));

  float highest = -10;
  int frames = 0;
  bool clipped = false;
  while (frames < 60 * 20 && (XY(a) - Vector2(6, -3)).magnitude() > 0.05f) {
    Frames(1);
    ++frames;
    highest = std::max(highest, XY(a).y);
    if (BoxDistance(XY(a), wallAt, wallSize) < 0.35f) clipped = true;  // the surface keeps 0.5
  }
  EXPECT_LT((XY(a) - Vector2(6, -3)).magnitude(), 0.05f) << "reached the goal";
  EXPECT_GT(highest, 3.3f) << "went over the wall's end";
  EXPECT_FALSE(clipped) << "kept clear of the wall";
  EXPECT_GT(frames * kFrame, 12.0f / 3.5f + 0.5f) << "a longer way than the straight line";
  Frames(60);
  EXPECT_LT(a->velocity().magnitude(), 0.05f);
  EXPECT_LT(a->remainingDistance(), 0.05f);
  EXPECT_EQ(a->transform()->position().z, 0);
}

TEST_F(AgentTest, DisabledAgentNeitherMovesNorAcceptsADestination) {
  Surface({0, 0}, {20, 12});
  NavMeshAgent* a = Agent("sleeper", {-5, 0});
  Frames(1);
  a->set_enabled(false);
  Debug::Capture log;
  EXPECT_FALSE(a->SetDestination(Vector3(5, 0, 0)));
  EXPECT_TRUE(
      log.Contains("NavMeshAgent on 'sleeper': a destination for a disabled agent is ignored", LogLevel::Warning));
  Seconds(2);
  EXPECT_EQ(XY(a), Vector2(-5, 0));
  EXPECT_FALSE(a->isOnNavMesh());

  a->set_enabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination(Vector3(5, 0, 0)));
  Seconds(1);
  EXPECT_GT(XY(a).x, -3.0f);
  // Switched off mid-walk, it stops where it is.
  a->set_enabled(false);
  Vector2 at = XY(a);
  Seconds(1);
  EXPECT_EQ(XY(a), at);
}

// Agents walk on scaled time: bullet time slows them, a time scale of 0 stops them.
TEST_F(AgentTest, AgentsWalkOnScaledTime) {
  Surface({0, 0}, {40, 12});
  struct Case {
    float timeScale, expected;  // distance in 1 s of real time
  } cases[] = {{1.0f, 2.0f}, {0.33f, 0.66f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    NavMeshAgent* a = Agent("runner", {-15, 0}, 2.0f);
    a->set_acceleration(1000);
    Frames(1);
    a->SetDestination(Vector3(15, 0, 0));
    Frames(2);  // the path is planned and the agent up to speed
    float start = XY(a).x;
    Time::timeScale = c.timeScale;
    Frames(1);  // a scale set in a frame applies from the next frame's deltas
    start = XY(a).x;
    Seconds(1);
    Time::timeScale = 1;
    EXPECT_NEAR(XY(a).x - start, c.expected, 0.05f);
    DestroyImmediate(a->gameObject());
  }
}

// The shove: each frame of a tween writes the agent's next position, dragging it out of a circle
// around the player; walls stop it.
TEST_F(AgentTest, NextPositionDragsAgentsOutwardAndWallsStopThem) {
  Surface({0, 0}, {30, 20});
  Wall("wall", {0, 4.5f}, {8, 1});  // its lower face at y = 4
  struct Dragged {
    NavMeshAgent* agent;
    Vector2 start, target;
  };
  const Vector2 player(0, 0);
  const float R = 6.0f, push = 0.5f;
  std::vector<Dragged> all;
  for (Vector2 at : {Vector2(1, 0), Vector2(-1.5f, 0.5f), Vector2(0, -2), Vector2(0, 2)}) {
    Dragged d{Agent("enemy", at), at, {}};
    float dist = (at - player).magnitude();
    d.target = player + (at - player).normalized() * (R + dist * push);
    all.push_back(d);
  }
  Frames(1);
  for (auto& d : all) ASSERT_TRUE(d.agent->isOnNavMesh());
  const int frames = 24;  // 0.4 s
  for (int f = 1; f <= frames; ++f) {
    float t = static_cast<float>(f) / frames;
    float eased = 1 - (1 - t) * (1 - t);  // quadratic ease-out
    for (auto& d : all) {
      Vector2 p = d.start + (d.target - d.start) * eased;
      d.agent->set_nextPosition(Vector3(p.x, p.y, 0));
      EXPECT_EQ(XY(d.agent), Vector2(d.agent->nextPosition().x, d.agent->nextPosition().y)) << "at once";
    }
    Frames(1);
  }
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT((XY(all[i].agent) - all[i].target).magnitude(), 0.05f);
    EXPECT_GT((XY(all[i].agent) - player).magnitude(), R);
  }
  // Dragged up into the wall: held below it, clear by the surface's agent radius.
  Vector2 held = XY(all[3].agent);
  EXPECT_NEAR(held.x, 0, 0.05f);
  EXPECT_LT(held.y, 4.0f - 0.4f);
  EXPECT_GT(held.y, 4.0f - 0.7f);
  Seconds(1);
  for (auto& d : all) EXPECT_LT(d.agent->velocity().magnitude(), 0.05f) << "no destination: they stay";
}

TEST_F(AgentTest, StoppingDistanceWarpAndMovesByCode) {
  Surface({0, 0}, {30, 12});
  Wall("wall", {0, 0}, {1, 12});  // splits the level in two
  NavMeshAgent* a = Agent("guard", {-10, 0});
  a->set_stoppingDistance(2);
  a->set_acceleration(100);  // stops within a few centimetres of where it decides to
  Frames(1);
  a->SetDestination(Vector3(-2, 0, 0));
  Seconds(4);
  EXPECT_NEAR(XY(a).x, -4, 0.3f) << "stops short of the destination by about its stopping distance";
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0);

  // Warp goes through walls; nextPosition does not.
  a->set_nextPosition(Vector3(5, 0, 0));
  EXPECT_LT(XY(a).x, 0.0f);
  EXPECT_TRUE(a->Warp(Vector3(5, 1, 0)));
  EXPECT_NEAR((XY(a) - Vector2(5, 1)).magnitude(), 0, 1e-4f);
  EXPECT_EQ(a->velocity().magnitude(), 0);

  // Moving the object by code puts the agent there (on the mesh) from the next step.
  a->transform()->set_position(Vector3(8, -2, 3));
  Frames(1);
  EXPECT_NEAR(XY(a).x, 8, 1e-3f);
  EXPECT_NEAR(XY(a).y, -2, 1e-3f);
  EXPECT_EQ(a->transform()->position().z, 3);
  a->SetDestination(Vector3(12, -2, 0));
  Seconds(3);
  EXPECT_NEAR(XY(a).x, 10, 0.3f);
}

// Enemies turn themselves toward the player every frame and settle in depth when they die:
// neither is a move, so the walk goes on at full speed.
TEST_F(AgentTest, TurningOrDepthChangesByCodeDoNotInterruptTheWalk) {
  Surface({0, 0}, {40, 12});
  NavMeshAgent* a = Agent("turner", {-15, 0}, 2.0f);
  Frames(1);
  a->SetDestination(Vector3(15, 0, 0));
  Seconds(1);  // up to speed (a restart would cost it that again)
  float start = XY(a).x;
  for (int f = 0; f < 60; ++f) {
    a->transform()->set_eulerAngles(Vector3(0, 0, static_cast<float>(f * 7)));
    a->transform()->set_localPosition(Vector3(XY(a).x, XY(a).y, -0.1f * f));
    Frames(1);
  }
  EXPECT_NEAR(XY(a).x - start, 2.0f, 0.05f);
  EXPECT_NEAR(a->transform()->position().z, -5.9f, 1e-4f);
}

TEST_F(AgentTest, AgentsMadeBeforeTheMeshWaitAndTurnWhenAsked) {
  NavMeshAgent* early = Agent("early", {-5, 0});
  early->set_updateRotation(true);
  early->set_angularSpeed(1000);
  EXPECT_TRUE(early->SetDestination(Vector3(5, 0, 0))) << "kept until it joins";
  EXPECT_TRUE(early->pathPending());
  EXPECT_FALSE(early->isOnNavMesh());
  Surface({0, 0}, {20, 12});  // its first mesh comes at this frame's navigation step
  Seconds(1);
  EXPECT_TRUE(early->isOnNavMesh());
  EXPECT_GT(XY(early).x, -3.5f);
  // Walking along +x with its up axis leading (2D): a turn of -90 degrees about z.
  Vector3 up = early->transform()->up();
  EXPECT_NEAR(up.x, 1, 1e-2f);
  EXPECT_NEAR(up.y, 0, 1e-2f);

  early->set_updateUpAxis(true);  // 3D convention: forward leads, up toward the camera
  Seconds(0.5f);
  Vector3 fwd = early->transform()->forward();
  EXPECT_NEAR(fwd.x, 1, 2e-2f);
  EXPECT_NEAR(early->transform()->up().z, -1, 2e-2f);
}

// A pursuer asks for its quarry's place every frame. Asked again for the place it already walks to,
// an agent answers without searching the mesh and keeps its path; a place moved within the polygon
// its last search found is found on that polygon, and one moved off it, or asked after a stop or a
// path reset, is searched for; it walks where the search says.
TEST_F(AgentTest, RepeatedDestinationsSearchOnlyWhenTheTargetMoves) {
  NavMeshSurface* surface = Surface({0, 0}, {20, 12});
  Wall("wall", {0, -1.5f}, {1, 9});
  NavMeshAgent* a = Agent("pursuer", {-6, -3});
  Frames(1);
  ASSERT_TRUE(a->isOnNavMesh());
  const Vector3 quarry(6, -3, 0);
  ASSERT_TRUE(a->SetDestination(quarry));
  const long long first = surface->nearestSearches();
  for (int i = 0; i < 90; ++i) {
    ASSERT_TRUE(a->SetDestination(quarry));
    Frames(1);
  }
  EXPECT_EQ(surface->nearestSearches(), first) << "the same place asked 90 times searched the mesh again";
  EXPECT_TRUE(a->hasPath());
  EXPECT_GT(XY(a).y, -3.0f) << "on its way round the wall";

  struct Step {
    const char* what;
    std::function<void()> before;
    Vector3 target;
    int searches;
  };
  const Vector3 moved = quarry + Vector3(0, 0.3f, 0);
  const std::vector<Step> steps = {
      {"moved a little", [] {}, moved, 0},
      {"the same again", [] {}, moved, 0},
      {"moved behind the wall", [] {}, Vector3(-3, -3, 0), 1},
      {"moved far", [] {}, Vector3(6, 3, 0), 1},
      {"after a stop and a walk on", [&] { a->set_isStopped(true); a->set_isStopped(false); }, Vector3(6, 3, 0), 0},
      {"after a path reset", [&] { a->ResetPath(); }, Vector3(6, 3, 0), 0},
  };
  for (const Step& s : steps) {
    const long long before = surface->nearestSearches();
    s.before();
    ASSERT_TRUE(a->SetDestination(s.target)) << s.what;
    EXPECT_EQ(surface->nearestSearches() - before, s.searches) << s.what;
    Frames(5);
  }
  // It still arrives where it was last sent.
  for (int i = 0; i < 60 * 10 && (XY(a) - Vector2(6, 3)).magnitude() > 0.05f; ++i) {
    a->SetDestination(Vector3(6, 3, 0));
    Frames(1);
  }
  EXPECT_LT((XY(a) - Vector2(6, 3)).magnitude(), 0.05f);
}

// A target found on the polygon of the agent's last search, without searching, is the very point a
// search gives: over open floor, along the polygons' edges and corners (the whole-unit grid), beside
// a wall and off the mesh. Each target lies over a unit from the last, so the agent is sent to the
// point itself rather than sliding its path's end.
TEST_F(AgentTest, TargetsFoundWithoutASearchAreWhereTheSearchWouldPutThem) {
  NavMeshSurface* surface = Surface({0, 0}, {20, 12});
  Wall("wall", {0, -1.5f}, {1, 9});
  Agent("walker", {-6, -3});
  Frames(1);
  std::unique_ptr<NavCrowd> crowd = surface->NewCrowdOnMesh();
  ASSERT_TRUE(crowd);
  const int idx = crowd->AddAgent({-6, 3}, NavAgentParams());
  ASSERT_GE(idx, 0);
  int asked = 0, searched = 0;
  for (float y = -7.0f; y <= 7.0f; y += 0.5f) {
    for (float i = 0; i <= 36; ++i) {
      // Up and down the row by 1.25 and a little across, so points near and on edges come too.
      const float x = -11.0f + std::fmod(i * 1.25f, 22.0f) + 0.003f * i;
      const Vector2 target(x, y + (static_cast<int>(i) % 3 == 0 ? 0.0f : 0.37f));
      Vector2 expected;
      ASSERT_TRUE(crowd->Nearest(target, std::numeric_limits<float>::max(), expected));
      const long long before = crowd->nearestSearches();
      ASSERT_TRUE(crowd->RequestTarget(idx, target));
      searched += static_cast<int>(crowd->nearestSearches() - before);
      ++asked;
      const Vector2 got = crowd->TargetPoint(idx);
      ASSERT_EQ(got.x, expected.x) << "target (" << target.x << ", " << target.y << ")";
      ASSERT_EQ(got.y, expected.y) << "target (" << target.x << ", " << target.y << ")";
      crowd->Update(kFrame);
    }
  }
  EXPECT_LT(searched, asked / 2) << "targets inside the last polygon were searched for";
  EXPECT_GT(searched, 0) << "targets off the last polygon were not searched for";
}

}  // namespace
}  // namespace nav_test
