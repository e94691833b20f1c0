// Moving walls: doors that swing or slide re-carve the navigation mesh once they come to rest.
#include <functional>

#include "NavFixture.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenTypes.h"

namespace nav_test {
namespace {

class ObstacleTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    RegisterTweenTypes();
  }

  /// A corridor 20 long and 6 wide along x.
  NavMeshSurface* Corridor() { return Surface({0, 0}, {20, 6}); }

  /// A door across the corridor at `x`: a hinge at the lower edge carrying the obstacle, and its
  /// wall panel standing up from it to the upper edge.
  static NavMeshObstacle* Door(const std::string& name, float x) {
    GameObject* hinge = GameObject::Create(name);
    hinge->transform()->set_position(Vector3(x, -3, 0));
    GameObject* panel = Wall(name + " panel", {0, 0}, {0.4f, 6});
    panel->transform()->SetParent(hinge->transform(), false);
    panel->transform()->set_localPosition(Vector3(0, 3, 0));
    return hinge->AddComponent<NavMeshObstacle>();
  }

  /// The mesh reaches the door's middle at `x`.
  bool OpenAt(NavMeshSurface* s, float x) {
    Vector2 out;
    return s->SamplePosition({x, 0}, 0.05f, out);
  }

  /// Frames until the surface has no build running or queued (real time bounded).
  void SettleBuilds(NavMeshSurface* s) {
    ASSERT_TRUE(FramesUntil([&] { return !s->isBuilding(); }, 10));
  }
};

// The door swings open by a tween over a second; while it turns nothing is rebuilt, and half a
// second after it stops the mesh is rebuilt once and the waiting enemy walks through.
TEST_F(ObstacleTest, DoorThatSwingsOpenIsCarvedOnceStillAndLetsAnAgentThrough) {
  NavMeshSurface* s = Corridor();
  NavMeshObstacle* door = Door("door", 0);
  NavMeshAgent* enemy = Agent("enemy", {-7, 0});
  Frames(1);
  ASSERT_EQ(s->navMeshVersion(), 1);
  EXPECT_FALSE(OpenAt(s, 0));
  ASSERT_TRUE(enemy->SetDestination(Vector3(7, 0, 0)));
  Seconds(3);
  EXPECT_EQ(s->navMeshVersion(), 1) << "an obstacle there before the first build asks for nothing";
  EXPECT_LT(XY(enemy).x, -0.3f) << "the door is shut";
  EXPECT_GT((XY(enemy) - Vector2(7, 0)).magnitude(), 6.5f) << "its path stops short at the door";

  DOLocalRotate(door->transform(), Vector3(0, 0, 90), 1.0f);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    ASSERT_FALSE(s->isBuilding()) << "frame " << i << " of the swing";
  }
  Frames(2);  // the tween's last write
  EXPECT_TRUE(door->hasMovedSinceCarved());

  int stillFrames = 0;
  ASSERT_TRUE(host.StepUntil([&] { return s->isBuilding() || s->navMeshVersion() > 1; }, 120, kFrame));
  stillFrames = static_cast<int>(std::lround(door->stationaryTime() / kFrame));
  EXPECT_NEAR(stillFrames, 30, 3) << "half a second of scaled time at rest";
  EXPECT_FALSE(door->hasMovedSinceCarved());
  ASSERT_TRUE(FramesUntil([&] { return s->navMeshVersion() == 2; }, 10));
  EXPECT_TRUE(OpenAt(s, 0));
  Seconds(1);
  EXPECT_EQ(s->navMeshVersion(), 2) << "one rebuild for one swing";

  EXPECT_TRUE(host.StepUntil([&] { return XY(enemy).x > 6.5f; }, 60 * 8, kFrame)) << XY(enemy).x;
  EXPECT_LT(enemy->remainingDistance(), 0.5f);
}

// Turned a little every frame for two seconds: resting doors wait until it stops; doors that
// re-carve while moving rebuild as it passes each threshold, never every frame.
TEST_F(ObstacleTest, ContinuousMotionWaitsForRestUnlessCarvingWhileMoving) {
  struct Case {
    bool carveOnlyStationary;
    int minDuring, maxDuring;  // meshes rebuilt while it turns
  } cases[] = {{true, 0, 0}, {false, 10, 20}};  // 90 degrees in steps just over 5
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carveOnlyStationary ? "only when stationary" : "while moving");
    host.EmptyScene();
    NavMeshSurface* s = Corridor();
    NavMeshObstacle* door = Door("door", 0);
    door->carveOnlyStationary = c.carveOnlyStationary;
    Frames(1);
    ASSERT_EQ(s->navMeshVersion(), 1);
    bool builtWhileTurning = false;
    for (int i = 1; i <= 120; ++i) {
      door->transform()->set_localEulerAngles(Vector3(0, 0, 0.75f * i));
      Frames(1);
      builtWhileTurning |= s->isBuilding();
      // Lets a worker build finish between frames, so each one asked for is counted.
      std::this_thread::sleep_for(std::chrono::duration<float, std::milli>(2 + 2 * s->lastBuildMilliseconds()));
    }
    SettleBuilds(s);
    int during = s->navMeshVersion() - 1;
    EXPECT_GE(during, c.minDuring);
    EXPECT_LE(during, c.maxDuring);
    EXPECT_EQ(builtWhileTurning, !c.carveOnlyStationary);
    Seconds(1);
    SettleBuilds(s);
    EXPECT_TRUE(OpenAt(s, 0)) << "carved where it came to rest";
    if (c.carveOnlyStationary)
      EXPECT_EQ(s->navMeshVersion(), 2);
    else
      EXPECT_LE(s->navMeshVersion(), during + 2) << "at most one more once at rest";
  }
}

// Two sliding doors reach the end of their run in the same frame: one rebuild opens both.
TEST_F(ObstacleTest, DoorsStoppingTogetherCauseOneRebuild) {
  NavMeshSurface* s = Surface({0, 0}, {24, 6});
  GameObject* left = Wall("left door", {-4, 0}, {0.4f, 6});
  GameObject* right = Wall("right door", {4, 0}, {0.4f, 6});
  for (GameObject* g : {left, right}) g->AddComponent<NavMeshObstacle>()->carvingTimeToStationary = 0.25f;
  NavMeshAgent* enemy = Agent("enemy", {-10, 0});
  Frames(1);
  ASSERT_EQ(s->navMeshVersion(), 1);
  enemy->SetDestination(Vector3(10, 0, 0));
  DOMove(left->transform(), Vector3(-4, 6.5f, 0), 0.5f);
  DOMove(right->transform(), Vector3(4, -6.5f, 0), 0.5f);
  ASSERT_TRUE(host.StepUntil([&] { return s->isBuilding() || s->navMeshVersion() > 1; }, 120, kFrame));
  SettleBuilds(s);
  Seconds(1);
  SettleBuilds(s);
  EXPECT_EQ(s->navMeshVersion(), 2);
  EXPECT_TRUE(OpenAt(s, -4));
  EXPECT_TRUE(OpenAt(s, 4));
  EXPECT_TRUE(host.StepUntil([&] { return XY(enemy).x > 9.5f; }, 60 * 10, kFrame)) << XY(enemy).x;
}

// The door's object switched off, on again, destroyed: each re-carves at the next step. With
// carving off, none of that rebuilds.
TEST_F(ObstacleTest, DisablingEnablingAndDestroyingTheDoorRecarve) {
  NavMeshSurface* s = Corridor();
  NavMeshObstacle* door = Door("door", 0);
  GameObject* hinge = door->gameObject();
  Frames(1);
  ASSERT_EQ(s->navMeshVersion(), 1);
  ASSERT_FALSE(OpenAt(s, 0));

  struct Step {
    const char* what;
    std::function<void()> act;
    bool open;
  } steps[] = {
      {"switched off", [&] { hinge->SetActive(false); }, true},
      {"switched on", [&] { hinge->SetActive(true); }, false},
      {"destroyed", [&] { Destroy(hinge); }, true},
  };
  int version = 1;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.act();
    ++version;
    ASSERT_TRUE(FramesUntil([&] { return s->navMeshVersion() == version; }, 10));
    Frames(10);
    SettleBuilds(s);
    EXPECT_EQ(s->navMeshVersion(), version) << "one rebuild";
    EXPECT_EQ(OpenAt(s, 0), st.open);
  }

  host.EmptyScene();
  s = Corridor();
  door = Door("inert door", 0);
  door->carving = false;
  Frames(1);
  ASSERT_EQ(s->navMeshVersion(), 1);
  door->gameObject()->SetActive(false);
  door->gameObject()->SetActive(true);
  door->transform()->set_localEulerAngles(Vector3(0, 0, 90));
  Seconds(1.5f);
  EXPECT_FALSE(s->isBuilding());
  EXPECT_EQ(s->navMeshVersion(), 1);
  EXPECT_FALSE(OpenAt(s, 0)) << "still carved where the surface last saw it";
}

}  // namespace
}  // namespace nav_test
